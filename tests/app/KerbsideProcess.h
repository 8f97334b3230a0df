/*
 * Spawns the program, waits for it to end and hands back its exit code and what it wrote.
 * run_kerbside does all of this in one call, with a TempDir that holds the output files until they
 * are read. start_kerbside and wait_exit are the separate halves for a test that needs the program
 * alive meanwhile; each pid from the first goes to the second once. Output goes to files, so the
 * program cannot block on a full pipe.
 */
#pragma once
// Runs the real kerbside program with its stdin from a file and its output captured.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace kbtest {

struct ProcessResult {
  // Stays -1 when the program could not be started or waited for.
  int exit_code = -1;
  std::string out;
  std::string err;
  std::vector<std::string> out_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder under the system temp folder, removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kerbside-test-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // The error code form reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Starts kerbside with args. Its input is stdin_fd when that is 0 or more, else
// stdin_file (empty: /dev/null).
inline pid_t start_kerbside(const std::vector<std::string>& args, const std::string& stdin_file,
                            const std::filesystem::path& out, const std::filesystem::path& err,
                            int stdin_fd = -1) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (stdin_fd >= 0)
    posix_spawn_file_actions_adddup2(&fa, stdin_fd, 0);
  else
    posix_spawn_file_actions_addopen(&fa, 0, stdin_file.empty() ? "/dev/null" : stdin_file.c_str(),
                                     O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {KB_EXE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of all, which must stay unchanged until the spawn.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, KB_EXE, &fa, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

inline int wait_exit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A death by signal becomes 128 plus its number, as in a shell: signal 11 gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline ProcessResult run_kerbside(const std::vector<std::string>& args,
                                  const std::string& stdin_file = {}) {
  TempDir dir;
  ProcessResult r;
  pid_t pid = start_kerbside(args, stdin_file, dir.path / "out", dir.path / "err");
  if (pid < 0) return r;
  r.exit_code = wait_exit(pid);
  r.out = read_text(dir.path / "out");
  r.err = read_text(dir.path / "err");
  return r;
}

}  // namespace kbtest
