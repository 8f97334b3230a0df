// What the game relies on from the store: exact keys, plain reads, one type per key, writes seen
// at once, unchanged writes costing nothing, and everything surviving a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"

namespace kb {
namespace {

using Kind = PrefStore::Kind;

// The value is a double because it holds any int32_t and any float without loss, so one field
// serves both kinds; apply() casts it back to the type that kind names.
struct Op {
  Kind kind;
  std::string key;
  double value;
};
// The kind here is the type the key is read as, which may differ from the type it was written
// with; such a read is expected to give 0.
struct Read {
  std::string key;
  Kind as;
  double expect;
};
// One row of the table. The stored writes are flushed before counting starts, so batches and
// warnings describe what the frame list and the reads cause.
struct Case {
  const char* name;
  std::vector<Op> stored;  // written and committed first
  std::vector<Op> frame;   // then written in one frame
  std::vector<Read> reads;
  // Compared with the growth of handed_batches() across end_frame(), so a frame that changes
  // nothing expects 0 and a frame with five new keys still expects 1.
  uint64_t batches;  // handed over by that frame's end
  // Counting starts before the frame's writes, so a warning from a write is included too, as in
  // the NaN row. Since each read runs twice, a warning per read would double the number: two
  // mistyped keys must give 2, not 4.
  size_t warnings;   // logged while reading every read twice
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Rows often read a near miss of a written key, such as "coins" beside "Coins", to show that it
// stays at 0. The zero and NaN rows pin down what counts as a change: -0.0 == 0.0 is true, yet
// that write must make a batch, while NaN differs from everything and must make none.
const std::vector<Case> kCases = {
    {"absent keys read 0", {}, {}, {{"Coins", Kind::Int, 0}, {"SoundYes", Kind::Float, 0.0}}, 0, 0},
    {"CurrentLevel, Currentlevel and NewCurrentLevel are separate",
     {{Kind::Int, "NewCurrentLevel", 7}},
     {{Kind::Int, "CurrentLevel", 1}},
     {{"CurrentLevel", Kind::Int, 1},
      {"Currentlevel", Kind::Int, 0},
      {"NewCurrentLevel", Kind::Int, 7}},
     1,
     0},
    {"Coin and Coins are separate",
     {{Kind::Int, "Coins", 500}},
     {{Kind::Int, "Coin", 20}},
     {{"Coin", Kind::Int, 20}, {"Coins", Kind::Int, 500}, {"coins", Kind::Int, 0}},
     1,
     0},
    {"OpenLevels / OpenLevels1 and LeftDrive / lefthanddrive are separate",
     {},
     {{Kind::Int, "OpenLevels", 5}, {Kind::Int, "lefthanddrive", 2}},
     {{"OpenLevels", Kind::Int, 5},
      {"OpenLevels1", Kind::Int, 0},
      {"lefthanddrive", Kind::Int, 2},
      {"LeftDrive", Kind::Int, 0}},
     1,
     0},
    {"same int is no change",
     {{Kind::Int, "Coins", 5}},
     {{Kind::Int, "Coins", 5}},
     {{"Coins", Kind::Int, 5}},
     0,
     0},
    {"same float is no change",
     {{Kind::Float, "SoundYes", 2.0}},
     {{Kind::Float, "SoundYes", 2.0}, {Kind::Float, "SoundYes", 2.0}},
     {{"SoundYes", Kind::Float, 2.0}},
     0,
     0},
    {"the last write of a frame wins",
     {},
     {{Kind::Int, "Coins", 1}, {Kind::Int, "Coins", 2}, {Kind::Int, "Coins", 3}},
     {{"Coins", Kind::Int, 3}},
     1,
     0},
    {"many keys in one frame make one batch",
     {},
     {{Kind::Int, "OpenLevels", 1},
      {Kind::Int, "OpenLevels1", 1},
      {Kind::Int, "CurrentLevel", 1},
      {Kind::Float, "0FrountSuspension", 0.25},
      {Kind::Float, "0RareSuspension", 0.75}},
     {{"OpenLevels1", Kind::Int, 1}, {"0RareSuspension", Kind::Float, 0.75}},
     1,
     0},
    {"read with the other type reads 0 and warns once",
     {{Kind::Float, "SoundYes", 3.0}, {Kind::Int, "Coins", 9}},
     {},
     {{"SoundYes", Kind::Int, 0}, {"SoundYes", Kind::Float, 3.0}, {"Coins", Kind::Float, 0.0}},
     0,
     2},
    {"write with the other type replaces the kind",
     {{Kind::Int, "MusicVolume", 1}},
     {{Kind::Float, "MusicVolume", 0.5}},
     {{"MusicVolume", Kind::Float, 0.5}, {"MusicVolume", Kind::Int, 0}},
     1,
     1},
    {"int range and float bits are kept exactly",
     {},
     {{Kind::Int, "min", std::numeric_limits<int32_t>::min()},
      {Kind::Int, "max", std::numeric_limits<int32_t>::max()},
      {Kind::Float, "tenth", 0.1f},
      {Kind::Float, "steps", 0.04f * 13},
      {Kind::Float, "negative zero", -0.0f},
      {Kind::Float, "infinity", kInf},
      {Kind::Float, "tiny", std::numeric_limits<float>::denorm_min()}},
     {{"min", Kind::Int, std::numeric_limits<int32_t>::min()},
      {"max", Kind::Int, std::numeric_limits<int32_t>::max()},
      {"tenth", Kind::Float, 0.1f},
      {"steps", Kind::Float, 0.04f * 13},
      {"negative zero", Kind::Float, -0.0f},
      {"infinity", Kind::Float, kInf},
      {"tiny", Kind::Float, std::numeric_limits<float>::denorm_min()}},
     1,
     0},
    {"negative zero over zero is a change",
     {{Kind::Float, "Color1", 0.0}},
     {{Kind::Float, "Color1", -0.0f}},
     {{"Color1", Kind::Float, -0.0f}},
     1,
     0},
    {"a NaN write is refused and keeps the value",
     {{Kind::Float, "CarSliderValue", 0.5}},
     {{Kind::Float, "CarSliderValue", kNaN}},
     {{"CarSliderValue", Kind::Float, 0.5}},
     0,
     1},
    {"keys are stored verbatim",
     {},
     {{Kind::Int, "", 1},
      {Kind::Int, "it's \"quoted\"; DROP TABLE prefs; --", 2},
      {Kind::Int, "Münze ✓", 3},
      {Kind::Int, std::string(300, 'k'), 4}},
     {{"", Kind::Int, 1},
      {"it's \"quoted\"; DROP TABLE prefs; --", Kind::Int, 2},
      {"Münze ✓", Kind::Int, 3},
      {std::string(300, 'k'), Kind::Int, 4}},
     1,
     0},
};

// Leaves the frame open, so the caller decides when end_frame() hands the writes over. Order is
// kept, which the row with three writes to one key depends on.
void apply(PrefStore& store, const std::vector<Op>& ops) {
  for (const Op& op : ops) {
    if (op.kind == Kind::Int) {
      store.set_int(op.key, static_cast<int32_t>(op.value));
    } else {
      store.set_float(op.key, static_cast<float>(op.value));
    }
  }
}

// Exact comparison: bit patterns for floats, so -0.0 and 0.0 differ.
void expect_read(const PrefStore& store, const Read& r) {
  SCOPED_TRACE("key \"" + r.key + "\"");
  if (r.as == Kind::Int) {
    EXPECT_EQ(store.get_int(r.key), static_cast<int32_t>(r.expect));
  } else {
    // As bits, -0.0f is 0x80000000 and 0.0f is 0. The values are streamed as well because a
    // failure would otherwise show bare integers.
    EXPECT_EQ(std::bit_cast<uint32_t>(store.get_float(r.key)),
              std::bit_cast<uint32_t>(static_cast<float>(r.expect)))
        << store.get_float(r.key) << " vs " << r.expect;
  }
}

size_t warnings_logged() {
  size_t n = 0;
  // The comparison adds 1 or 0 per line. The count covers everything captured since the last
  // clear_captured(), whichever call logged it.
  for (const auto& line : log::captured()) n += line.level == log::Level::warning;
  return n;
}

void expect_same_entries(const std::vector<PrefStore::Entry>& a,
                         const std::vector<PrefStore::Entry>& b) {
  // Stops this helper before the loop could index past the shorter list. Entries are then matched
  // by position, so both dumps must come in the same order.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].key, b[i].key);
    EXPECT_EQ(a[i].kind, b[i].kind) << a[i].key;
    EXPECT_EQ(std::bit_cast<uint64_t>(a[i].value), std::bit_cast<uint64_t>(b[i].value)) << a[i].key;
  }
}

// Printing is off during each test because some cases provoke warnings on purpose; captured lines
// can still be counted. The directory is new for each test, as gtest builds a fresh fixture every
// time.
class PrefStoreSemantics : public ::testing::Test {
 protected:
  void SetUp() override { log::set_printing(false); }
  void TearDown() override { log::set_printing(true); }
  test::TempDir dir_;
};

TEST_F(PrefStoreSemantics, TableOfCasesOnARealFileAndAfterReopen) {
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A file per case keeps the keys of one row from showing up in the next, where many rows reuse
    // "Coins".
    std::string path = dir_.file("case" + std::to_string(n++) + ".sqlite3");
    // Declared outside the block so that it outlives the first store and can be compared with the
    // reopened one.
    std::vector<PrefStore::Entry> at_close;
    {
      PrefStore store(path);
      apply(store, c.stored);
      // Ending the frame and flushing puts the setup writes in a batch of their own, before the
      // log is cleared and the batch count is noted.
      store.end_frame();
      store.flush();
      log::clear_captured();
      uint64_t handed = store.handed_batches();

      apply(store, c.frame);
      for (const Read& r : c.reads) expect_read(store, r);  // visible before any commit
      // The second pass gives repeated warnings a chance to appear before the count below.
      for (const Read& r : c.reads) expect_read(store, r);
      EXPECT_EQ(warnings_logged(), c.warnings);

      store.end_frame();
      EXPECT_EQ(store.handed_batches() - handed, c.batches);
      // Commits can lag behind end_frame(), so the two counters are comparable only after the
      // flush.
      store.flush();
      EXPECT_EQ(store.committed_batches(), store.handed_batches());
      at_close = store.dump();
    }
    // Opened once the first store has been destroyed, so these values come from the file and not
    // from its memory.
    PrefStore reopened(path);
    EXPECT_TRUE(reopened.moved_aside_to().empty());
    expect_same_entries(reopened.dump(), at_close);
    for (const Read& r : c.reads) expect_read(reopened, r);
  }
}

// Keys go in as b, a, C and come out as C, a, b: byte order, where capitals precede small letters.
// An order that ignored case would put C last.
TEST_F(PrefStoreSemantics, DumpIsSortedAndTyped) {
  PrefStore store(":memory:");
  store.set_int("b", 2);
  store.set_float("a", 1.5f);
  store.set_int("C", 3);
  auto entries = store.dump();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].key, "C");
  EXPECT_EQ(entries[1].key, "a");
  EXPECT_EQ(entries[1].kind, Kind::Float);
  EXPECT_EQ(entries[1].value, 1.5);
  EXPECT_EQ(entries[2].key, "b");
  EXPECT_EQ(store.kind_of("a"), Kind::Float);
  EXPECT_EQ(store.kind_of("b"), Kind::Int);
  EXPECT_FALSE(store.kind_of("B").has_value());
}

TEST_F(PrefStoreSemantics, NoChangeNoHandoffNoCommit) {
  PrefStore store(dir_.file("idle.sqlite3"));
  store.set_int("Coins", 10);
  store.end_frame();
  store.flush();
  // A copy taken after the flush, so it already includes the commit of the first write and stays
  // fixed while the loop runs.
  auto before = store.commit_stats();
  for (int frame = 0; frame < 100; ++frame) {
    store.set_int("Coins", 10);  // rewritten every frame with the same value
    store.end_frame();
  }
  store.flush();
  // The one batch is the first frame's; the hundred rewrites add none.
  EXPECT_EQ(store.handed_batches(), 1u);
  EXPECT_EQ(store.commit_stats().commits, before.commits);
}

TEST_F(PrefStoreSemantics, WritesOfEveryFrameAllReachTheFile) {
  std::string path = dir_.file("frames.sqlite3");
  {
    PrefStore store(path);
    for (int frame = 1; frame <= 500; ++frame) {
      store.set_int("Coins", frame);
      // The remainder spreads the writes over seven keys, 0 to 6, while "Coins" changes in each
      // frame, so every frame has something to hand over.
      store.set_float(std::to_string(frame % 7) + "FrountSuspension", frame / 500.0f);
      store.end_frame();
    }
    // Frames that queued up while the writer was busy may share a commit, never lose one.
    store.flush();
    // This counts batches, not commits: 500 frames give 500 batches even when several went into
    // one commit.
    EXPECT_EQ(store.committed_batches(), 500u);
    EXPECT_LE(store.commit_stats().commits, 500u);
  }
  PrefStore reopened(path);
  EXPECT_EQ(reopened.get_int("Coins"), 500);
  for (int k = 0; k < 7; ++k) {
    // The last frame that wrote key k, the largest number up to 500 with remainder k. For k = 0,
    // 500 % 7 is 3, so it is 497; for k = 3, 497 % 7 is 0, so it is 500.
    int last = 500 - ((500 - k) % 7);
    EXPECT_EQ(reopened.get_float(std::to_string(k) + "FrountSuspension"), last / 500.0f) << k;
  }
}

TEST_F(PrefStoreSemantics, MemoryStoreLeavesNothingOnDisk) {
  auto cwd = std::filesystem::current_path();
  // A store that took ":memory:" for a file name would create that file in the working directory,
  // so the test moves into the empty temp directory to catch it.
  std::filesystem::current_path(dir_.path());
  {
    PrefStore store(":memory:");
    store.set_int("Coins", 3);
    store.end_frame();
    store.flush();
    EXPECT_EQ(store.committed_batches(), 1u);
    EXPECT_EQ(store.get_int("Coins"), 3);
  }
  // The working directory belongs to the whole process, so it is put back before other tests run
  // and before the fixture removes the directory.
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

}  // namespace
}  // namespace kb
