// A game killed at any moment keeps an intact save file holding at least every value whose
// commit the store had confirmed. The child is this same test program, started again with
// KB_PREFS_KILL_CHILD naming the save file; it writes a rising counter every frame and prints
// each value the store reports committed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"

extern char** environ;

namespace kb {
namespace {

constexpr const char* kChildVar = "KB_PREFS_KILL_CHILD";
constexpr const char* kCounter = "Coins";

[[noreturn]] void run_child(const char* path) {
  log::set_printing(false);
  try {
    PrefStore store(path);
    const int32_t base = store.get_int(kCounter);
    uint64_t reported = 0;
    auto started = std::chrono::steady_clock::now();
    for (int32_t frame = 1; std::chrono::steady_clock::now() - started < std::chrono::seconds(10);
         ++frame) {
      // Every frame changes the counter, so batch k holds base + k.
      store.set_int(kCounter, base + frame);
      for (int k = 0; k < 8; ++k) store.set_float(std::to_string(k) + "FrountSuspension", frame);
      store.end_frame();
      uint64_t committed = store.committed_batches();
      if (committed > reported) {
        reported = committed;
        char line[32];
        int n = std::snprintf(line, sizeof line, "%d\n", base + static_cast<int32_t>(committed));
        if (::write(1, line, static_cast<size_t>(n)) != n) std::_Exit(4);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kill child: %s\n", e.what());
    std::_Exit(3);
  }
  std::_Exit(2);  // never reached while the parent keeps its time limits
}

// Runs before the test runner when this program was started as the child.
const bool kIsChild = [] {
  if (const char* path = std::getenv(kChildVar)) run_child(path);
  return false;
}();

struct Check {
  bool exists = false;
  std::string integrity;
  int32_t value = 0;
};

// Looks at the file with plain SQLite, as a tool would, without checkpointing it on close.
Check inspect(const std::string& path) {
  Check c;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return c;
  }
  c.exists = true;
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW) {
    c.integrity = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  } else {
    c.integrity = sqlite3_errmsg(db);
  }
  sqlite3_finalize(s);
  s = nullptr;
  bool has_table = false;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", -1, &s,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW) {
    has_table = sqlite3_column_int(s, 0) == 1;
  }
  sqlite3_finalize(s);
  s = nullptr;
  if (has_table && sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &s,
                                      nullptr) == SQLITE_OK) {
    sqlite3_bind_text(s, 1, kCounter, -1, SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) c.value = sqlite3_column_int(s, 0);
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  return c;
}

struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child spawn_child(const std::string& path) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::vector<std::string> env_store;
  for (char** e = environ; *e; ++e) env_store.emplace_back(*e);
  env_store.push_back(std::string(kChildVar) + "=" + path);
  std::vector<char*> env;
  for (auto& e : env_store) env.push_back(e.data());
  env.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  Child child;
  int rc = posix_spawn(&child.pid, self, &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return {};
  }
  child.out = fds[0];
  return child;
}

// Reads what the child printed until the deadline, or until it closes its end when there is none.
void read_until(int fd, std::string& into,
                std::optional<std::chrono::steady_clock::time_point> deadline) {
  char buf[4096];
  for (;;) {
    timespec wait{};
    timespec* timeout = nullptr;
    if (deadline) {
      auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      *deadline - std::chrono::steady_clock::now())
                      .count();
      left = std::max<int64_t>(0, left);
      wait.tv_sec = static_cast<time_t>(left / 1000000000);
      wait.tv_nsec = static_cast<long>(left % 1000000000);
      timeout = &wait;
    }
    pollfd p{fd, POLLIN, 0};
    if (::ppoll(&p, 1, timeout, nullptr) <= 0) return;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return;
    into.append(buf, static_cast<size_t>(n));
  }
}

std::optional<int32_t> last_full_line(const std::string& text) {
  size_t end = text.rfind('\n');
  if (end == std::string::npos) return std::nullopt;
  size_t begin = text.rfind('\n', end - 1);
  begin = begin == std::string::npos || end == 0 ? 0 : begin + 1;
  return std::stoi(text.substr(begin, end - begin));
}

TEST(PrefStoreKill, SigkillAtRandomMomentsNeverCorruptsOrLosesAConfirmedValue) {
  log::set_printing(false);
  test::TempDir dir;
  const std::string path = dir.file("prefs.sqlite3");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> lifetime_us(0, 40000);

  const auto started = std::chrono::steady_clock::now();
  int kills = 0, confirmed_runs = 0;
  int32_t confirmed = 0;
  while (kills < 300 && std::chrono::steady_clock::now() - started < std::chrono::seconds(25)) {
    Child child = spawn_child(path);
    ASSERT_GT(child.pid, 0) << "cannot start the child";
    std::string out;
    // Most kills land while the child is saving; every fourth lands anywhere from its start,
    // opening and creating the file included.
    if (kills % 4 != 0) {
      auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (out.find('\n') == std::string::npos && std::chrono::steady_clock::now() < give_up) {
        read_until(child.out, out, std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
      }
      EXPECT_NE(out.find('\n'), std::string::npos) << "the child confirmed nothing in 5 s";
    }
    read_until(child.out, out,
               std::chrono::steady_clock::now() + std::chrono::microseconds(lifetime_us(rng)));
    ::kill(child.pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
    read_until(child.out, out, std::nullopt);
    ::close(child.out);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself, status " << status << " after kill " << kills;
    ++kills;
    if (auto last = last_full_line(out)) {
      ASSERT_GE(*last, confirmed) << "a child confirmed less than an earlier one";
      confirmed = *last;
      ++confirmed_runs;
    }

    Check c = inspect(path);
    if (!c.exists) {
      ASSERT_EQ(confirmed, 0) << "the save file vanished after kill " << kills;
      continue;
    }
    ASSERT_EQ(c.integrity, "ok") << "after kill " << kills;
    ASSERT_GE(c.value, confirmed) << "a confirmed value was lost at kill " << kills;

    // Now and then the game itself starts on the killed file: the kernel released the lock
    // and the store accepts the file as it is.
    if (kills % 10 == 0) {
      PrefStore store(path);
      ASSERT_TRUE(store.moved_aside_to().empty()) << "after kill " << kills;
      ASSERT_EQ(store.get_int(kCounter), c.value);
    }
  }
  RecordProperty("kills", kills);
  RecordProperty("confirmed_value", confirmed);
  EXPECT_GE(kills, 100);
  // Children lived long enough to confirm commits; otherwise the test proved nothing.
  EXPECT_GE(confirmed_runs, kills / 2);
  EXPECT_GT(confirmed, 1000);
}

}  // namespace
}  // namespace kb
