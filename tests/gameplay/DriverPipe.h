/*
 * Runs the program as a child process with its stdin and stdout joined to two pipes and talks JSON
 * to it. The constructor spawns it, send() writes a command and blocks until a whole answer line
 * or end of file arrives, and the destructor closes the pipes before reaping the child. Test
 * running() before the first send().
 */
#pragma once
// The real `kerbside --headless --drive` program on a pair of pipes: one command line in,
// one answer line out.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace kbtest {

class DriverPipe {
 public:
  explicit DriverPipe(std::vector<std::string> args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // The child must not keep the write end of its own stdin, or it would never see end of file
    // when the parent closes that pipe.
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> all = {KB_EXE, "--headless", "--drive"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, KB_EXE, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~DriverPipe() {
    // Closing the command pipe comes before waitpid(), which blocks until the child exits; end of
    // file on stdin is what tells it no more commands will come.
    if (to_) fclose(to_);
    if (from_) fclose(from_);
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  bool running() const { return pid_ > 0 && to_ && from_; }
  pid_t pid() const { return pid_; }

  // Sends one command and returns its answer ({"ok":false} when the program is gone).
  nlohmann::json send(const nlohmann::json& command) {
    std::string line = command.dump() + "\n";
    if (!to_ || std::fputs(line.c_str(), to_) < 0 || std::fflush(to_) != 0)
      return {{"ok", false}, {"error", "the driver is gone"}};
    std::string answer;
    for (int ch; (ch = std::fgetc(from_)) != EOF && ch != '\n';)
      answer.push_back(static_cast<char>(ch));
    // With exceptions off, bad JSON gives a discarded value, and so does the empty answer left by
    // an immediate end of file.
    auto j = nlohmann::json::parse(answer, nullptr, false);
    if (j.is_discarded()) return {{"ok", false}, {"error", "unreadable answer: " + answer}};
    return j;
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

}  // namespace kbtest
