// What a kill may lose, through the real game: a driver session stores a new value every frame
// and is killed with SIGKILL at a random moment, again and again on the same save file. After
// each kill the file passes integrity_check and holds every value of every frame at or before
// the last committed frame the driver reported. KB_KILLS sets the count (1,000 for the full run).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <thread>

#include "app/KerbsideProcess.h"
#include "endurance/Endurance.h"
#include "gameplay/DriverPipe.h"

namespace kbtest {
namespace {

// The rows of the file, read with SQLite itself; empty when integrity_check fails.
std::optional<std::map<std::string, int64_t>> read_store(const std::string& path,
                                                         std::string& verdict) {
  sqlite3* db = nullptr;
  std::map<std::string, int64_t> rows;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    verdict = sqlite3_errmsg(db);
    sqlite3_close(db);
    return std::nullopt;
  }
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
  verdict = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                                          : sqlite3_errmsg(db);
  sqlite3_finalize(s);
  if (verdict == "ok") {
    sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
      rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int64(s, 1);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  if (verdict != "ok") return std::nullopt;
  return rows;
}

TEST(KillTest, EveryValueAtOrBeforeTheReportedCommittedFrameSurvivesSigkill) {
  const int kills = count_from_env("KB_KILLS", 120);
  // A command sent just as the game dies must fail as an answer, not end this test by SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  TempDir dir;
  std::string save = (dir.path / "prefs.sqlite3").string();
  std::mt19937 rng(20261225);
  struct Stored {
    std::string key;
    int64_t value;
    uint64_t frame;
  };
  size_t checked = 0, lost_unconfirmed = 0, kept_unconfirmed = 0, mid_run = 0;
  for (int session = 0; session < kills; ++session) {
    SCOPED_TRACE("session " + std::to_string(session));
    std::vector<Stored> stored;
    uint64_t committed = 0;
    {
      DriverPipe game({"--scene", "DriverTest", "--prefs", save, "--log-level", "error"});
      ASSERT_TRUE(game.running());
      // The kill lands at a random moment of the session, counted from its first answer (a busy
      // machine can take longer to start the game than a session lasts): between commands, in a
      // frame, or in the middle of a commit. One session in ten is killed while it starts.
      bool at_start = session % 10 == 9;
      auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 100000)(rng));
      std::atomic<bool> started{false}, killed{false};
      std::thread killer([&] {
        while (!at_start && !started) std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::this_thread::sleep_for(delay);
        killed = true;
        ::kill(game.pid(), SIGKILL);
      });
      for (uint64_t frame = 1; !killed; ++frame) {
        std::string key = "s" + std::to_string(session) + "f" + std::to_string(frame);
        int64_t value = int64_t(session) * 100000 + int64_t(frame);
        // A value set between frames is stored by the next frame, the one this step runs.
        if (game.send({{"op", "prefs.set"}, {"key", key}, {"value", value}})["ok"] != true) break;
        stored.push_back({key, value, frame});
        auto answer = game.send({{"op", "step"}});
        if (answer["ok"] != true) break;
        EXPECT_EQ(answer["frame"], frame);
        committed = answer["committed_frame"].get<uint64_t>();
        started = true;
        EXPECT_LE(committed, frame);
      }
      started = true;  // a game that never answered is killed all the same
      killer.join();
    }
    std::string verdict;
    auto rows = read_store(save, verdict);
    ASSERT_TRUE(rows) << "integrity_check: " << verdict;
    if (!stored.empty() && stored.back().frame > 1) ++mid_run;
    for (const Stored& s : stored) {
      auto it = rows->find(s.key);
      if (s.frame <= committed) {
        ASSERT_NE(it, rows->end())
            << s.key << " of frame " << s.frame << " (committed " << committed << ")";
        ASSERT_EQ(it->second, s.value) << s.key;
        ++checked;
      } else if (it == rows->end()) {
        ++lost_unconfirmed;
      } else {
        ++kept_unconfirmed;
      }
    }
  }
  std::printf(
      "kills: %d (%zu mid-session); values checked at or before the committed frame: %zu; "
      "values past it: %zu lost, %zu kept\n",
      kills, mid_run, checked, lost_unconfirmed, kept_unconfirmed);
  EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace kbtest
