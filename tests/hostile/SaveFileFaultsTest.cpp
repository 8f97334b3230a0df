// Hostile save files: names that are not a regular file, second copies of the game through
// links, rows no game of ours writes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <thread>

#include "gameplay/DriverPipe.h"
#include "hostile/HostileFixture.h"
#include "platform/engine/PrefStore.h"

namespace kbtest {
namespace {

std::vector<std::string> game(const std::filesystem::path& prefs) {
  return {"--headless", "--drive", "--scene", "DriverTest", "--prefs", prefs.string()};
}

TEST(SaveFileFaults, ANameThatIsNotARegularFileIsRefusedAtOnce) {
  TempDir dir;
  auto fifo = dir.path / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::create_directory(dir.path / "folder");
  for (const auto& path : {fifo, dir.path / "folder", std::filesystem::path("/dev/null")}) {
    SCOPED_TRACE(path.string());
    ProcessResult r = run_kerbside(game(path));  // a FIFO used to block here for good
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("the save file " + path.string()), std::string::npos) << r.err;
  }
}

// The first copy holds the file through one name; a second copy through any other name for the
// same file is refused, and the first one's store stays whole.
TEST(SaveFileFaults, EveryNameForARunningCopysSaveFileIsRefused) {
  TempDir dir;
  auto save = dir.path / "prefs.sqlite3";
  DriverPipe first(game(save));
  ASSERT_TRUE(first.running());
  ASSERT_EQ(first.send({{"op", "prefs.set"}, {"key", "Coins"}, {"value", 40}})["ok"], true);
  ASSERT_EQ(first.send({{"op", "step"}})["ok"], true);
  std::filesystem::create_directory(dir.path / "other");
  std::filesystem::create_symlink(save, dir.path / "other" / "link.sqlite3");
  std::filesystem::create_hard_link(save, dir.path / "other" / "hard.sqlite3");
  std::filesystem::create_symlink("../prefs.sqlite3", dir.path / "other" / "relative.sqlite3");
  for (const char* name : {"link.sqlite3", "hard.sqlite3", "relative.sqlite3"}) {
    SCOPED_TRACE(name);
    ProcessResult r = run_kerbside(game(dir.path / "other" / name));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("in use by another running copy"), std::string::npos) << r.err;
  }
  EXPECT_EQ(first.send({{"op", "prefs.sync"}})["ok"], true);
  EXPECT_EQ(first.send({{"op", "quit"}})["ok"], true);
}

TEST(SaveFileFaults, AFloatRowPastTheFloatRangeReadsZeroWithAWarning) {
  TempDir dir;
  std::string path = (dir.path / "prefs.sqlite3").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db,
                   "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value NOT "
                   "NULL); INSERT INTO prefs VALUES('big', 1, 1e300), ('ok', 1, 2.5);",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  EXPECT_TRUE(logs("ignored the unreadable value of key \"big\"", [&] {
    kb::PrefStore store(path);
    EXPECT_FALSE(store.kind_of("big").has_value());
    EXPECT_EQ(store.get_float("big"), 0.0f);
    EXPECT_EQ(store.get_float("ok"), 2.5f);
  }));
}

}  // namespace
}  // namespace kbtest
