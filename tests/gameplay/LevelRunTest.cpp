/*
 * Runs the level manager through a whole level in the small scene of MiniLevel: the countdown, the
 * start sequence, payment on completion, the mirror flag and the back key. Each test stores its
 * values first, lets the engine step on game time, then compares panels, read-outs and stored
 * values. Failure stops game time while completion leaves it running, and several tests depend on
 * that difference.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MiniLevel.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using kbtest::MiniLevel;
namespace keys = kb::keys;

namespace {

// Steps until the failure panel shows; the game time at that frame, or -1.
double time_of_failure(MiniLevel& m, double limit) {
  // The limit is compared with game time, so the clock has to be running when this is called.
  while (m.t->time() < limit) {
    m.t.step();
    if (m.active("UI/Fail")) return m.t->time();
  }
  return -1;
}

struct Countdown {
  int level;
  // Follows from the scene's Minuts list [0, 2, 1], indexed by level: level 1 has 2 minutes, so 59
  // + 59 x 2 = 177. Changing that list means changing these values.
  double fails_at;  // seconds of game time
};

class CountdownTest : public ::testing::TestWithParam<Countdown> {};

TEST_P(CountdownTest, FailsOnceWhenTheLastMinuteRunsOut) {
  MiniLevel m([](kb::PrefStore& p) { p.set_int(keys::NewCurrentLevel, GetParam().level); });
  double at = time_of_failure(m, GetParam().fails_at + 5);
  // Each minute ends in the first frame at or below 1.0 s, so it may run up to a frame
  // long (float seconds counted down by frame steps).
  int minutes = static_cast<int>(std::round((GetParam().fails_at - 59) / 59));
  // For level 1, minutes comes out as (177 - 59) / 59 = 2, so the failure must fall between 177 s
  // and 177 + 3.5 / 60, about 177.06 s.
  EXPECT_GE(at, GetParam().fails_at - 1e-6);
  EXPECT_LE(at, GetParam().fails_at + (minutes + 1.5) * (1.0 / 60));
  EXPECT_FALSE(m.gm().TimerOn);
  EXPECT_EQ(kb::engine().time_scale(), 0.0f);
  // Time stands still under the failure panel.
  double t0 = m.t->time();
  float s0 = m.gm().Seconds;
  m.t.run(3);
  // Exact equality is intended: with the time scale at 0, no frame may take even a small step off
  // the clock or the countdown.
  EXPECT_EQ(m.t->time(), t0);
  EXPECT_EQ(m.gm().Seconds, s0);
}

// Level 0 has 0 minutes, level 1 two minutes: 60 - 1 + 59 x m seconds.
INSTANTIATE_TEST_SUITE_P(Minutes, CountdownTest,
                         ::testing::Values(Countdown{0, 59}, Countdown{1, 177}, Countdown{2, 118}));

TEST(LevelRun, ReadOutsFollowTheCountdown) {
  MiniLevel m([](kb::PrefStore& p) { p.set_int(keys::NewCurrentLevel, 1); });
  m.t.run(0.5);
  EXPECT_EQ(m.text("UI/Seconds"), "59");
  EXPECT_EQ(m.text("UI/Minutes"), "2");
  EXPECT_EQ(m.text("UI/LevelText"), "1");
  EXPECT_EQ(m.text("UI/CollisionText"), "2");
  // This brings the level to about 59.7 s, just past the 59 s that the first minute lasts, so the
  // minutes drop from 2 to 1.
  m.t.run(59.2);
  EXPECT_EQ(m.text("UI/Minutes"), "1");
  m.t->set_time_scale(0);
  std::string frozen = m.text("UI/Seconds");
  m.t.run(10);
  EXPECT_EQ(m.text("UI/Seconds"), frozen);
}

TEST(LevelRun, StartSequenceRunsOnGameTime) {
  MiniLevel m([](kb::PrefStore& p) { p.set_float(keys::SoundYes, keys::MusicOn); });
  m.t.step();
  EXPECT_EQ(m.t.get<kb::AudioSource>("Audio/Music")->volume, 1.0f);
  EXPECT_TRUE(m.active("UI/Settings/MusicOn") || !m.t.find("UI/Settings")->active());
  EXPECT_FALSE(m.t.get<kb::AudioSource>("Audio/Engine")->playing);
  // The total is now about 1.07 s, and the next run takes it to about 3.07 s. The engine sound has
  // to start within the first span and the driving controls have to appear within the second.
  m.t.run(1.05);
  EXPECT_TRUE(m.t.get<kb::AudioSource>("Audio/Engine")->playing);
  EXPECT_FALSE(m.active("UI/Drive"));
  m.t.run(2.0);
  EXPECT_TRUE(m.active("UI/Drive"));
  EXPECT_TRUE(m.t.get<kb::AudioSource>("Audio/Music")->playing);
}

// A stored 2.5 is not used as a volume: a value other than MusicOn means silence.
TEST(LevelRun, MusicOffUnlessTheSwitchReadsExactlyOn) {
  MiniLevel m([](kb::PrefStore& p) { p.set_float(keys::SoundYes, 2.5f); });
  m.t.step();
  EXPECT_EQ(m.t.get<kb::AudioSource>("Audio/Music")->volume, 0.0f);
  // The settings panel is closed in this scene, so the icons' own flags are read; active() would
  // be false for both.
  EXPECT_TRUE(m.t.find("UI/Settings/MusicOff")->active_self());
  EXPECT_FALSE(m.t.find("UI/Settings/MusicOn")->active_self());
}

// Coin grows by 20 x level, and Coins by 70 x level plus the new Coin. OpenLevels rises by one
// only when the level played is the highest open one. For level 3 from nothing: Coin 60, Coins 210
// + 60 = 270, OpenLevels 3 to 4.
struct Completion {
  int coin, coins, open, level;
  int coin_after, coins_after, open_after;
};

class CompletionTest : public ::testing::TestWithParam<Completion> {};

TEST_P(CompletionTest, PaysAndUnlocks) {
  const Completion c = GetParam();
  MiniLevel m([&](kb::PrefStore& p) {
    p.set_int(keys::Coin, c.coin);
    p.set_int(keys::Coins, c.coins);
    p.set_int(keys::OpenLevels, c.open);
    p.set_int(keys::NewCurrentLevel, c.level);
  });
  m.t.step();
  m.gm().CompeleteMethod();
  kb::PrefStore& p = m.t.prefs();
  EXPECT_EQ(p.get_int(keys::Coin), c.coin_after);
  EXPECT_EQ(p.get_int(keys::Coins), c.coins_after);
  EXPECT_EQ(p.get_int(keys::OpenLevels), c.open_after);
  // The bonus read-out shows the whole stored Coin, not just what this level added: the second
  // case expects 100 although level 2 adds 40.
  EXPECT_EQ(m.text("UI/Complete/Bonus"), std::to_string(c.coin_after));
  EXPECT_EQ(m.text("UI/Complete/Total"), std::to_string(c.coins_after));
  EXPECT_TRUE(m.active("UI/Complete"));
  EXPECT_FALSE(m.active("UI/Buttons"));
  EXPECT_EQ(kb::engine().time_scale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionTest,
    ::testing::Values(Completion{0, 0, 3, 3, 60, 270, 4},      // the highest unlocked level
                      Completion{60, 270, 4, 2, 100, 510, 4},  // below it: no unlock
                      Completion{0, 0, 7, 5, 100, 450, 7},
                      Completion{0, 0, 70, 70, 1400, 6300, 70},  // never past 70
                      Completion{50, 10, 0, 0, 50, 60, 1},       // level 0 pays the old bonus
                      // Sums saturate instead of wrapping negative.
                      Completion{2147483600, 2147483000, 9, 9, 2147483647, 2147483647, 10}));

TEST(LevelRun, CompletionThenMoreCompletionsDoNothing) {
  MiniLevel m([](kb::PrefStore& p) { p.set_int(keys::NewCurrentLevel, 2); });
  m.t.step();
  m.gm().CompeleteMethod();
  int coins = m.t.prefs().get_int(keys::Coins);
  // A second payment would show: Coins is 180 after the first completion and would become 180 +
  // 140 + 80 = 400.
  m.gm().CompeleteMethod();
  m.gm().FailMethod();
  EXPECT_EQ(m.t.prefs().get_int(keys::Coins), coins);
  EXPECT_FALSE(m.active("UI/Fail"));
  EXPECT_EQ(kb::engine().time_scale(), 1.0f);
}

TEST(LevelRun, CountdownRunningOutUnderTheCompletionPanelDoesNotFail) {
  MiniLevel m;  // level 0: 59 s
  m.t.run(50);
  m.gm().CompeleteMethod();
  // The total of 70 s is well past the 59 s at which level 0 would fail, and the clock really gets
  // there because completion keeps time running.
  m.t.run(20);
  EXPECT_FALSE(m.active("UI/Fail"));
  EXPECT_TRUE(m.active("UI/Complete"));
}

TEST(LevelRun, MirrorFlagAppliesEveryFrame) {
  MiniLevel m([](kb::PrefStore& p) { p.set_int(keys::Index, 1); });
  m.t.step();
  EXPECT_FALSE(m.active("UI/Mirror"));
  EXPECT_TRUE(m.active("UI/Buttons/GearDown"));
  EXPECT_FALSE(m.active("UI/Buttons/GearUp"));
  m.gm().GearUpFunction();
  // The handler swaps the buttons at once but does not touch BackMirrerFlag, so the swap lasts
  // only until the next frame.
  EXPECT_TRUE(m.active("UI/Buttons/GearUp"));
  m.t.step();  // the next pass sets them from the flag again
  EXPECT_FALSE(m.active("UI/Buttons/GearUp"));
  m.gm().BackMirrerFlag = true;
  m.t.step();
  EXPECT_TRUE(m.active("UI/Mirror"));
  // The stored index 1 selects Car1, so only that vehicle's mirror camera follows the flag.
  EXPECT_TRUE(m.t.find("Vehicles/Car1/MirrorCam")->active_self());
  EXPECT_FALSE(m.t.find("Vehicles/Car0/MirrorCam")->active_self());
}

TEST(LevelRun, BackKeyOpensTheExitDialogInAnyState) {
  MiniLevel m;
  m.t.step();
  m.gm().FailMethod();
  // The failure has already set the time scale to 0, so this also shows that keys are handled
  // while game time stands still.
  m.t->input().queue_key(kb::Key::Escape, true);
  m.t.step();
  EXPECT_TRUE(m.active("UI/Exit"));
  EXPECT_TRUE(m.active("UI/Fail"));
  EXPECT_EQ(kb::engine().time_scale(), 0.0f);
}

}  // namespace
