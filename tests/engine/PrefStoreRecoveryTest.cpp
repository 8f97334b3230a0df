// A damaged or foreign save file is kept aside and the game starts fresh; a second copy of the
// game is refused; a disk that refuses writes costs nothing that a later commit cannot save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Runs a script through plain SQLite, so a test can build files that the store itself would not
// write. The assertion leaves only this function, not the calling test. On success err stays null,
// which sqlite3_free accepts.
void sql(const std::string& path, const std::string& script) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
  sqlite3_free(err);
  sqlite3_close(db);
}

// A real store holding many keys, closed cleanly so the whole database is in the main file.
void make_store(const std::string& path, int keys) {
  PrefStore store(path);
  for (int i = 0; i < keys; ++i) store.set_int("key number " + std::to_string(i), i);
  store.end_frame();
}

// 20261223T101500Z
bool is_utc_stamp(const std::string& s) {
  // The length is checked first, because the indexing after it relies on 16 characters.
  if (s.size() != 16 || s[8] != 'T' || s[15] != 'Z') return false;
  for (size_t i = 0; i < 15; ++i) {
    // isdigit is undefined for negative values, which a plain char can hold, hence the cast.
    if (i != 8 && !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// Returns the error texts in the order they were logged since the capture was last cleared.
std::vector<std::string> error_lines() {
  std::vector<std::string> out;
  for (const auto& line : log::captured()) {
    if (line.level == log::Level::error) out.push_back(line.text);
  }
  return out;
}

class PrefStoreRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_printing(false);
    log::clear_captured();
  }
  void TearDown() override { log::set_printing(true); }
  test::TempDir dir_;
  // Built from dir_, so it must stay declared after it: members are initialized in declaration
  // order.
  std::string path_ = dir_.file("prefs.sqlite3");
};

// One way to spoil a save file. The expected outcome is the same for every row, so a row holds
// nothing but its label and the function that writes the file.
struct BadFile {
  const char* name;
  void (*make)(const std::string& path);
};

const BadFile kBadFiles[] = {
    {"garbage bytes",
     [](const std::string& p) {
       std::string junk;
       // The bytes are fixed rather than random, so a failure repeats: byte 0 is 0, byte 1 is 7919
       // % 251 = 138, and the pattern starts over after 251 bytes.
       for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) % 251);
       test::write_bytes(p, junk);
     }},
    {"a few bytes", [](const std::string& p) { test::write_bytes(p, "hi"); }},
    {"database header followed by garbage",
     [](const std::string& p) {
       // The length of 16 takes in the terminating zero after the 15 characters, which completes
       // the header string SQLite looks for. The damage then lies behind a header that looks
       // right.
       test::write_bytes(p, std::string("SQLite format 3", 16) + std::string(8000, '\x5a'));
     }},
    {"a real store cut in half",
     [](const std::string& p) {
       make_store(p, 400);
       auto size = fs::file_size(p);
       // Makes sure that the cut removes real content: half of more than 8192 bytes still leaves
       // over 4096, so the header survives and the rest is missing.
       ASSERT_GT(size, 8192u);
       fs::resize_file(p, size / 2);
     }},
    {"prefs table with other columns",
     [](const std::string& p) {
       sql(p,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('Coins', 5)");
     }},
    {"prefs table with an extra column",
     [](const std::string& p) {
       sql(p,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL, "
           "extra)");
     }},
    {"prefs key is not the primary key",
     [](const std::string& p) { sql(p, "CREATE TABLE prefs(key TEXT, kind INTEGER, value)"); }},
    {"prefs table missing",
     [](const std::string& p) {
       // A sound database, but somebody else's. Compare the good file without any table, which the
       // store takes over instead of moving it.
       sql(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)");
     }},
};

TEST_F(PrefStoreRecovery, InvalidFilesAreMovedAsideAndAnEmptyStoreStarts) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.name);
    test::TempDir dir;
    path_ = dir.file("prefs.sqlite3");
    bad.make(path_);
    // Read before the store opens the path, as the moved file is compared with these bytes later.
    const std::string original = test::read_bytes(path_);
    log::clear_captured();
    std::string moved;
    {
      PrefStore store(path_);
      moved = store.moved_aside_to();
      const std::string prefix = path_ + ".corrupt-";
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      ASSERT_EQ(moved.rfind(prefix, 0), 0u) << moved;
      EXPECT_TRUE(is_utc_stamp(moved.substr(prefix.size()))) << moved;
      EXPECT_TRUE(store.dump().empty());
      EXPECT_EQ(test::read_bytes(moved), original);  // kept byte for byte
      auto errors = error_lines();
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_THAT(errors[0], ::testing::HasSubstr(path_ + " "));
      EXPECT_THAT(errors[0], ::testing::HasSubstr(moved));
      // No end_frame follows; the value reaches the disk when the store closes at the end of this
      // block. The block must end before the file is reopened, since a second open store on one
      // path is refused.
      store.set_int("Coins", 42);
    }
    // The new store is a good one: it reopens with its value and nothing more is moved.
    PrefStore reopened(path_);
    EXPECT_TRUE(reopened.moved_aside_to().empty());
    EXPECT_EQ(reopened.get_int("Coins"), 42);
    EXPECT_EQ(test::read_bytes(moved), original);
  }
}

// SQLite finds its -wal and -shm files by the database's name. Left at the old path, they would
// sit beside the fresh database; under the new name they stay with the file they belong to.
TEST_F(PrefStoreRecovery, JournalFilesTravelWithTheMovedFile) {
  test::write_bytes(path_, std::string(3000, '\x01'));
  test::write_bytes(path_ + "-wal", "journal bytes");
  test::write_bytes(path_ + "-shm", "index bytes");
  std::string moved;
  {
    PrefStore store(path_);
    moved = store.moved_aside_to();
    ASSERT_FALSE(moved.empty());
  }
  EXPECT_EQ(test::read_bytes(moved), std::string(3000, '\x01'));
  EXPECT_EQ(test::read_bytes(moved + "-wal"), "journal bytes");
  EXPECT_EQ(test::read_bytes(moved + "-shm"), "index bytes");
}

// The time stamp in the new name counts whole seconds, and these three openings normally take far
// less. Checking each moved file's content shows that none replaced another.
TEST_F(PrefStoreRecovery, TwoBadFilesInOneSecondGetTwoNames) {
  std::vector<std::string> moved;
  for (int i = 0; i < 3; ++i) {
    test::write_bytes(path_, "bad " + std::to_string(i));
    PrefStore store(path_);
    moved.push_back(store.moved_aside_to());
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(test::read_bytes(moved[i]), "bad " + std::to_string(i)) << moved[i];
  }
}

struct GoodFile {
  const char* name;
  void (*make)(const std::string& path);
  std::vector<std::pair<std::string, int>> ints;
  // The exact number of warnings expected while the store opens the file.
  size_t warnings;
};

const GoodFile kGoodFiles[] = {
    {"absent file", [](const std::string&) {}, {{"Coins", 0}}, 0},
    {"empty file", [](const std::string& p) { test::write_bytes(p, ""); }, {{"Coins", 0}}, 0},
    {"database with no table yet",
     [](const std::string& p) { sql(p, "PRAGMA user_version = 1"); },
     {{"Coins", 0}},
     0},
    {"store with one unreadable row",
     [](const std::string& p) {
       // Coins is well formed. Coin has the kind 7, OpenLevels has text where its kind calls for
       // an integer, and index holds 99999999999, beyond the 32-bit limit of 2147483647. These
       // three account for the three warnings, and each reads as 0 while the file stays in place.
       sql(p,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value NOT NULL);"
           "INSERT INTO prefs VALUES('Coins', 0, 120), ('Coin', 7, 5), ('OpenLevels', 0, 'ten'),"
           "('index', 0, 99999999999), ('SoundYes', 1, 2.0)");
     },
     {{"Coins", 120}, {"Coin", 0}, {"OpenLevels", 0}, {"index", 0}},
     3},
};

TEST_F(PrefStoreRecovery, ValidOrEmptyFilesAreKept) {
  for (const GoodFile& good : kGoodFiles) {
    SCOPED_TRACE(good.name);
    test::TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
    good.make(path);
    // Cleared after the file is made, so the counts below cover just the opening of the store.
    log::clear_captured();
    PrefStore store(path);
    EXPECT_TRUE(store.moved_aside_to().empty());
    EXPECT_TRUE(error_lines().empty());
    size_t warnings = 0;
    for (const auto& line : log::captured()) warnings += line.level == log::Level::warning;
    EXPECT_EQ(warnings, good.warnings);
    for (const auto& [key, value] : good.ints) EXPECT_EQ(store.get_int(key), value) << key;
    // Looks at the folder itself, so a file moved without being reported would be noticed too.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
  }
}

TEST_F(PrefStoreRecovery, SecondRunningCopyIsRefusedUntilTheFirstCloses) {
  auto first = std::make_unique<PrefStore>(path_);
  first->set_int("Coins", 1);
  // The second attempt shows that the first refusal did not release the lock held by the running
  // store.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      PrefStore second(path_);
      FAIL() << "a second copy opened the save file";
    } catch (const PrefStoreError& e) {
      EXPECT_EQ(std::string(e.what()),
                "the save file " + path_ + " is in use by another running copy of the game");
    }
  }
  // The refused copy left the first one's file and lock alone.
  first->set_int("Coins", 2);
  first->end_frame();
  first->flush();
  // Coins was set twice, but both writes came before the one end_frame and went out as a single
  // batch.
  EXPECT_EQ(first->committed_batches(), 1u);
  first.reset();

  PrefStore second(path_);
  EXPECT_EQ(second.get_int("Coins"), 2);
}

TEST_F(PrefStoreRecovery, MissingFolderIsAClearError) {
  const std::string path = dir_.file("no such folder") + "/prefs.sqlite3";
  // SQLite can create a missing file but not a missing folder. The store reports this as an error
  // and does not create the folder either.
  EXPECT_THROW(PrefStore{path}, PrefStoreError);
  EXPECT_FALSE(fs::exists(dir_.file("no such folder")));
}

// The writer thread meets a disk that refuses to grow the journal (a file-size limit stands in
// for a full disk). The game goes on, the error is logged, and the refused writes are saved by
// the next commit once the disk accepts writes again.
TEST_F(PrefStoreRecovery, FailedCommitsAreLoggedAndRetried) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with an error that the store can handle.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  {
    PrefStore store(path_);
    store.set_int("Coins", 1);
    store.end_frame(1);
    store.flush();
    ASSERT_EQ(store.committed_batches(), 1u);
    for (uint64_t frame = 2; frame <= 540; ++frame) store.end_frame(frame);
    EXPECT_EQ(store.committed_frame(), 540u);  // frames without writes are on disk at once

    rlimit tight = saved;
    // Only the soft limit goes down, so the process may raise it again afterwards. The limit holds
    // for the whole process, not just for the store.
    tight.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The keys alone come to more than 600 * 150 = 90,000 bytes, far beyond the 16,384 allowed, so
    // the commit cannot fit.
    for (int i = 0; i < 600; ++i) store.set_int(std::string(150, 'a') + std::to_string(i), i);
    store.set_int("Coins", 2);
    store.end_frame(541);
    store.flush();
    EXPECT_EQ(store.committed_batches(), 1u);
    EXPECT_EQ(store.committed_frame(), 540u);  // not back to the last frame that wrote
    EXPECT_GE(store.failed_commits(), 1u);
    EXPECT_EQ(store.get_int("Coins"), 2);  // the game still sees its value
    auto errors = error_lines();
    // One line is expected however many commits failed; the count above is only required to be at
    // least 1.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("cannot write the save file " + path_));

    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    // A small new write is enough to bring the refused batch along with it, as the reopened file
    // shows below.
    store.set_int("Coin", 20);
    store.end_frame(542);
    store.flush();
    EXPECT_EQ(store.committed_batches(), store.handed_batches());
    EXPECT_EQ(store.committed_frame(), 542u);
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);

  PrefStore reopened(path_);
  EXPECT_EQ(reopened.get_int("Coins"), 2);
  EXPECT_EQ(reopened.get_int("Coin"), 20);
  EXPECT_EQ(reopened.get_int(std::string(150, 'a') + "599"), 599);
  // 600 long keys plus Coins and Coin.
  EXPECT_EQ(reopened.dump().size(), 602u);
}

// Quitting while the disk still refuses: the loss is reported, and the file keeps the last
// commit that succeeded.
TEST_F(PrefStoreRecovery, QuittingWhileCommitsFailReportsTheLoss) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  {
    PrefStore store(path_);
    store.set_int("Coins", 1);
    store.end_frame();
    store.flush();
    rlimit tight = saved;
    tight.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    for (int i = 0; i < 600; ++i) store.set_int(std::string(150, 'b') + std::to_string(i), i);
    // Nothing hands these writes over before the block ends, so it is the closing store that tries
    // to save them and meets the limit.
    store.set_int("Coins", 2);
  }
  // Restored after the store has closed; any earlier and its last commit could succeed.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  auto errors = error_lines();
  ASSERT_FALSE(errors.empty());
  // 600 long keys plus the changed Coins make 601.
  EXPECT_THAT(errors.back(), ::testing::HasSubstr("601 changed values were not saved"));

  PrefStore reopened(path_);
  EXPECT_TRUE(reopened.moved_aside_to().empty());
  // The value from the first commit. The later 2 was refused together with the long keys, so Coins
  // is the only entry left.
  EXPECT_EQ(reopened.get_int("Coins"), 1);
  EXPECT_EQ(reopened.dump().size(), 1u);
}

}  // namespace
}  // namespace kb
