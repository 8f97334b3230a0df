// The checkpoint table: the changes written for each checkpoint rebuild the same table on
// the reading side, and a comparison names the objects that differ.
#include <gtest/gtest.h>

#include "app/CheckpointTable.h"

namespace {

using kb::app::CheckpointTable;
using kb::app::ObjectState;

TEST(CheckpointTable, ChangesRebuildTheTableAndOnlyMovedObjectsAreWritten) {
  std::vector<std::vector<ObjectState>> checkpoints = {
      {{"Car", 1}, {"Car/Wheel", 2}, {"Wall", 3}, {"Wall[1]", 3}},
      {{"Car", 10}, {"Car/Wheel", 20}, {"Wall", 3}, {"Wall[1]", 3}},  // the car moved
      {{"Car", 10}, {"Car/Wheel", 20}, {"Wall", 3}, {"Spark", 5}},    // one went, one came
      {{"Menu", 7}, {"Menu/Play", 8}},                                // another scene
  };
  CheckpointTable writer, reader;
  std::vector<size_t> written;
  std::vector<bool> fulls;
  for (auto& now : checkpoints) {
    bool full = false;
    auto changes = writer.advance(now, full);
    written.push_back(changes.size());
    fulls.push_back(full);
    ASSERT_EQ(reader.apply(changes, full), "");
    EXPECT_TRUE(reader.differences(now).empty());
    EXPECT_EQ(reader.size(), now.size());
  }
  EXPECT_EQ(written, (std::vector<size_t>{4, 2, 2, 2}));
  EXPECT_EQ(fulls, (std::vector<bool>{true, false, false, true}));
}

TEST(CheckpointTable, DifferencesNameChangedMissingAndExtraObjects) {
  CheckpointTable recorded;
  bool full = false;
  recorded.apply(recorded.advance({{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}}, full), full);
  // Not advanced: compared as a replay compares its own state with the recording.
  std::vector<ObjectState> replayed = {{"A", 1}, {"B", 99}, {"D", 4}, {"E", 5}};
  EXPECT_EQ(recorded.differences(replayed), (std::vector<std::string>{"B", "E", "C"}));
}

TEST(CheckpointTable, ATableFromAFileIsBounded) {
  CheckpointTable t;
  std::vector<kb::app::TableChange> huge = {
      {std::string(CheckpointTable::kMaxPathBytes + 1, 'x'), 1u}};
  EXPECT_NE(t.apply(huge, true), "");
}

}  // namespace
