/*
 * Sends button names to the level's command handler and checks which scene is requested, what
 * progress is stored and which panels show. The table test seeds the store before the level is
 * built, sends one command with time stopped, then reads the request and the store back. The other
 * tests send several commands or a key in sequence, where each result depends on the panels and
 * time scale left by the one before.
 */
#include <gtest/gtest.h>

#include "MiniLevel.h"
#include "platform/engine/Application.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using kbtest::MiniLevel;
namespace keys = kb::keys;

namespace {

// The plain fields are stored before the level starts and those ending in _after are expected once
// the command has run. The network flag makes a difference only in the skip rows.
struct Command {
  const char* name;
  const char* button;
  int mode;
  bool network;
  // Mode 1 counts in `open`, mode 2 in `open1`. A skip that goes on raises its mode's count by one
  // and `level` ends at the same number: with open 1 and level 0, both end at 2.
  int open, open1, level;
  const char* scene;  // scene requested, or "" for none
  int open_after, open1_after, level_after;
  // Only "home" sets both; "next" sets the first alone.
  int pointing_after, home_after;
};

class CommandTest : public ::testing::TestWithParam<Command> {};

TEST_P(CommandTest, LoadsAndStores) {
  const Command c = GetParam();
  MiniLevel m([&](kb::PrefStore& p) {
    p.set_int(keys::CurrentMode, c.mode);
    p.set_int(keys::OpenLevels, c.open);
    p.set_int(keys::OpenLevels1, c.open1);
    p.set_int(keys::NewCurrentLevel, c.level);
  });
  m.t->app().set_network_override(c.network);
  m.t.step();
  // Stopped on purpose, so that the time scale of 1 checked below must come from the command.
  m.t->set_time_scale(0);
  m.gm().AllButtonHandler_Function(c.button);
  kb::PrefStore& p = m.t.prefs();
  if (std::string(c.scene).empty()) {
    // Passes with no request at all, and also when the last one named GamePlay, the level itself.
    EXPECT_FALSE(m.t->last_requested().has_value() && m.t->last_requested()->name != "GamePlay");
  } else {
    ASSERT_TRUE(m.t->last_requested());
    EXPECT_EQ(m.t->last_requested()->name, c.scene);
    EXPECT_TRUE(m.active("UI/Loading"));
    EXPECT_EQ(kb::engine().time_scale(), 1.0f);
  }
  EXPECT_EQ(p.get_int(keys::OpenLevels), c.open_after);
  EXPECT_EQ(p.get_int(keys::OpenLevels1), c.open1_after);
  EXPECT_EQ(p.get_int(keys::NewCurrentLevel), c.level_after);
  EXPECT_EQ(p.get_int(keys::PointingHand), c.pointing_after);
  EXPECT_EQ(p.get_int(keys::Home), c.home_after);
  // Expected in every row, so the handler logs it even for a name it does not act on.
  EXPECT_TRUE(kbtest::TestEngine::logged("i am pause"));
}

// The mini level has three templates (0..2), so level 2 is the last one there.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandTest,
    ::testing::Values(
        Command{"RestartMode1", "restart", 1, true, 1, 1, 1, "GamePlay", 1, 1, 1, 0, 0},
        Command{"RestartMode2", "restart", 2, true, 1, 1, 1, "GamePlay2", 1, 1, 1, 0, 0},
        Command{"RestartNoMode", "restart", 0, true, 1, 1, 1, "GamePlay", 1, 1, 1, 0, 0},
        Command{"SkipMode1Online", "skip", 1, true, 1, 1, 0, "GamePlay", 2, 1, 2, 0, 0},
        Command{"SkipMode1Offline", "skip", 1, false, 1, 1, 0, "GamePlay", 1, 1, 0, 0, 0},
        Command{"SkipMode2Online", "skip", 2, true, 1, 0, 0, "GamePlay2", 1, 1, 1, 0, 0},
        Command{"SkipMode2Offline", "skip", 2, false, 1, 0, 0, "GamePlay2", 1, 0, 0, 0, 0},
        // At the last level skip replays it and stores nothing.
        Command{"SkipAtLastLevel", "skip", 1, true, 2, 1, 2, "GamePlay", 2, 1, 2, 0, 0},
        // A mode never chosen skips as mode 1.
        Command{"SkipNoMode", "skip", 0, true, 0, 0, 0, "GamePlay", 1, 0, 1, 0, 0},
        Command{"Home", "home", 1, true, 1, 1, 1, "MainMenu", 1, 1, 1, 1, 1},
        Command{"Next", "next", 1, true, 1, 1, 1, "LevelSelection", 1, 1, 1, 1, 0},
        Command{"Back", "Back", 1, true, 1, 1, 1, "LevelSelection", 1, 1, 1, 0, 0},
        Command{"CapitalPause", "Pause", 1, true, 1, 1, 1, "", 1, 1, 1, 0, 0},
        Command{"Empty", "", 1, true, 1, 1, 1, "", 1, 1, 1, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST(Commands, PauseResumeAndTheExitDialog) {
  MiniLevel m;
  m.t.run(3.5);
  ASSERT_TRUE(m.active("UI/Drive"));
  m.gm().AllButtonHandler_Function("pause");
  EXPECT_EQ(kb::engine().time_scale(), 0.0f);
  EXPECT_TRUE(m.active("UI/Pause"));
  EXPECT_FALSE(m.active("UI/Buttons"));
  EXPECT_FALSE(m.active("UI/Drive"));
  // The back key over the pause panel, then "No": time runs under the pause panel.
  m.t->input().queue_key(kb::Key::Escape, true);
  // The key is only queued until a frame runs, and the frame is handled although the pause has
  // stopped time.
  m.t.step();
  EXPECT_TRUE(m.active("UI/Exit"));
  m.gm().AllButtonHandler_Function("No");
  EXPECT_FALSE(m.active("UI/Exit"));
  EXPECT_TRUE(m.active("UI/Pause"));
  EXPECT_EQ(kb::engine().time_scale(), 1.0f);
  m.gm().AllButtonHandler_Function("resume");
  EXPECT_FALSE(m.active("UI/Pause"));
  EXPECT_TRUE(m.active("UI/Buttons"));
  EXPECT_TRUE(m.active("UI/Drive"));
}

// Quitting is a request that the engine records, so the test can go on and read it.
TEST(Commands, YesQuits) {
  MiniLevel m;
  m.t.step();
  m.gm().AllButtonHandler_Function("Yes");
  EXPECT_TRUE(m.t->quit_requested());
}

}  // namespace
