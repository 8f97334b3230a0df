// The main menu: first-start keys, watch-and-earn, the quit dialog and the settings panel,
// the calendar's rewards, and the music switch between the menu and the level.
#include <gtest/gtest.h>

#include "FrontFixture.h"
#include "frontend/DailyCalendar.h"
#include "frontend/MainUI.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using fronttest::Front;
namespace keys = kb::keys;

namespace {

constexpr const char* kSide = "Canvas/SettingPanel/Card/";

// The menu as the game reaches it: the splash's ad service first, then the menu scene.
void open_menu(Front& f) {
  f.open("Splash");
  ASSERT_EQ(f.t.load("Mainmenu"), "");
  f.t.step();
}

// The play serial of the menu's click sound. Tests compare it with zero or with an earlier
// reading, to tell whether a click was played.
int clicks(Front& f) { return f.t.get<kb::AudioSource>("Canvas/ButtonSound")->play_serial(); }

// In the stored pair, 2 marks the side in use and 1 the other: 2, 1 is left-hand drive and 1, 2 is
// right-hand drive.
struct HandCase {
  int left, right;              // stored before the menu starts
  int left_after, right_after;  // stored after
  bool left_shown, right_shown;
  bool click;
};

class MenuHandDrive : public ::testing::TestWithParam<HandCase> {};

TEST_P(MenuHandDrive, StartRestoresOrDefaultsTheSide) {
  const HandCase& c = GetParam();
  Front f;
  f.t.prefs().set_int(keys::LeftDrive, c.left);
  f.t.prefs().set_int(keys::RightDrive, c.right);
  open_menu(f);
  EXPECT_EQ(f.prefs_int(keys::LeftDrive), c.left_after);
  EXPECT_EQ(f.prefs_int(keys::RightDrive), c.right_after);
  // Reads the circle's own flag, so the result does not depend on whether the settings panel
  // around it is open.
  EXPECT_EQ(f.active_self(std::string(kSide) + "LeftHandButton/LeftHandSideSteeringCircle"),
            c.left_shown);
  EXPECT_EQ(f.active_self(std::string(kSide) + "RightHandButton/RightHandSideSteeringCircle"),
            c.right_shown);
  // Only whether there was a click at all is compared, not how many.
  EXPECT_EQ(clicks(f) > 0, c.click);
}

// The last row holds values that are neither 1 nor 2: 3, 3 stays as stored, the left circle stays
// shown and no click is played.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuHandDrive,
    ::testing::Values(
        // First start: left-hand drive, with its click.
        HandCase{0, 0, 2, 1, true, false, true}, HandCase{0, 2, 2, 1, true, false, true},
        // Left set, right never: only the right key is filled in, and
        // the indicators stay as authored (left).
        HandCase{2, 0, 2, 1, true, false, false}, HandCase{2, 1, 2, 1, true, false, true},
        HandCase{1, 2, 1, 2, false, true, true}, HandCase{3, 3, 3, 3, true, false, false}));

TEST(MainMenu, FirstStartShowsTheBalanceAndTurnsAWaitingDailyRewardIntoShown) {
  // Each pass makes a new Front with its own in-memory store, so no key carries over. Only a
  // stored 1 changes, to 2; 0, 2 and 7 are kept.
  for (int daily : {0, 1, 2, 7}) {
    Front f;
    f.t.prefs().set_int(keys::Coins, 1234);
    f.t.prefs().set_int(keys::ShowDailyReward, daily);
    open_menu(f);
    EXPECT_EQ(f.text("Canvas/MainMenu/CoinBox/CoinText"), "1234");
    EXPECT_EQ(f.prefs_int(keys::ShowDailyReward), daily == 1 ? 2 : daily);
  }
}

TEST(MainMenu, WatchAndEarnPaysAtOnceOnlyWithANetworkAndShowsTheVideo) {
  for (bool network : {false, true}) {
    Front f;
    f.t.prefs().set_int(keys::Coins, 40);
    open_menu(f);
    f.t.run(0.3);  // the rewarded video has loaded
    // Set after the video has had time to load, so the two passes differ only in the network state
    // at the press. With a network the balance goes from 40 to 40 + 100 = 140.
    f.t->app().set_network_override(network);
    int before = clicks(f);
    EXPECT_EQ(f.click("Canvas/MainMenu/WatchAndEarnButton"), "");
    EXPECT_EQ(f.prefs_int(keys::Coins), network ? 140 : 40) << "network " << network;
    EXPECT_EQ(f.shows("rewarded"), network ? 1 : 0);
    EXPECT_EQ(clicks(f), before) << "no click either way";
    EXPECT_EQ(f.text("Canvas/MainMenu/CoinBox/CoinText"), "40") << "the text keeps the old balance";
  }
}

TEST(MainMenu, QuitDialogAndSettingsPanelNeverShowTogether) {
  Front f;
  open_menu(f);
  f.t.run(0.3);
  // Taken after open_menu(), since the instance belongs to the menu scene that has just been
  // loaded.
  MainUI& ui = *MainUI::instance;
  auto both = [&] {
    // The exit dialog comes first in the pair and the settings panel second.
    return std::make_pair(f.active("Canvas/ExitPanel"), f.active("Canvas/SettingPanel"));
  };
  ui.Setting();
  EXPECT_EQ(both(), std::make_pair(false, true));
  ui.Quit();
  EXPECT_EQ(both(), std::make_pair(true, false));
  EXPECT_EQ(f.shows("interstitial"), 1) << "quitting asks for an interstitial";
  ui.Setting();
  EXPECT_EQ(both(), std::make_pair(false, true)) << "opening settings closes the dialog";
  ui.Quit();
  ui.No();
  EXPECT_EQ(both(), std::make_pair(false, false));
  ui.Setting();
  ui.HideSetting();
  EXPECT_EQ(both(), std::make_pair(false, false));
  // Opening the dialog and answering No must not have asked the program to quit; only Yes below
  // does.
  EXPECT_FALSE(f.t->quit_requested());
  ui.Quit();
  ui.Yes();
  EXPECT_TRUE(f.t->quit_requested());
  EXPECT_EQ(both(), std::make_pair(false, false));
  EXPECT_TRUE(kbtest::TestEngine::logged("Quit"));
}

TEST(MainMenu, PlayHidesTheMenuASecondLater) {
  Front f;
  open_menu(f);
  EXPECT_EQ(f.click("Canvas/MainMenu/PlayButton"), "");
  // The two runs bracket the one-second delay: still shown at 0.95 s, gone by 1.05 s.
  f.t.run(0.95);
  EXPECT_TRUE(f.active("Canvas/MainMenu"));
  f.t.run(0.1);
  EXPECT_FALSE(f.active("Canvas/MainMenu"));
}

TEST(MainMenu, CalendarRewardsAddUpInCoinsAndTheRewardText) {
  Front f;
  f.t.prefs().set_int(keys::Coins, 10);
  open_menu(f);
  MainUI& ui = *MainUI::instance;
  // The reward text sums only the rewards claimed here, 50 + 30 = 80, while the stored balance
  // starts from 10 and reaches 90.
  ui.CalendarButtonClicked(3, 50, "Day3");
  EXPECT_EQ(f.text("Canvas/CalendarPanel/Card/UIRewardText"), "50");
  ui.CalendarButtonClicked(4, 30, "Day4");
  EXPECT_EQ(f.text("Canvas/CalendarPanel/Card/UIRewardText"), "80");
  EXPECT_EQ(f.prefs_int(keys::Coins), 90);
  EXPECT_EQ(f.text("Canvas/MainMenu/CoinBox/CoinText"), "10") << "the coin text is not updated";
  EXPECT_TRUE(kbtest::TestEngine::logged("Click 3 50"));
  EXPECT_TRUE(kbtest::TestEngine::logged("Click 4 30"));
  // Sums saturate instead of wrapping negative.
  ui.CalendarButtonClicked(5, 2147483647, "Day5");
  // 90 plus the largest int does not fit in an int, so the balance stops at that largest value.
  EXPECT_EQ(f.prefs_int(keys::Coins), 2147483647);
}

TEST(MainMenu, TheCalendarPaysOneDayADayInOrderAndStartsOverAfterTheSeventh) {
  Front f;
  // A day number, not a time. The lambda below captures it by reference, so changing this variable
  // moves the calendar's date without installing the clock again.
  int today = 20000;
  // After the engine is made: its reset puts the device's clock back.
  DailyCalendar::today = [&] { return today; };
  open_menu(f);
  const std::string card = "Canvas/CalendarPanel/Card/";
  auto day = [&](int d) { return card + "Day" + std::to_string(d); };
  // A failed ASSERT inside a lambda leaves only the lambda, so the test itself goes on after it.
  auto open_calendar = [&] { ASSERT_EQ(f.click("Canvas/MainMenu/DailyRewardButton"), ""); };
  const int rewards[] = {50, 75, 100, 150, 200, 250, 500};
  int coins = 0;
  // The claimed day and the date advance together, one claim per date. The seven rewards add up to
  // 1325.
  for (int d = 1; d <= 7; ++d, ++today) {
    open_calendar();
    EXPECT_FALSE(f.active(card + "ComeBack"));
    // Day 7 has no later card to try.
    if (d < 7) {
      EXPECT_NE(f.click(day(d + 1)), "") << "a later day waits";
    }
    EXPECT_EQ(f.click(day(d)), "") << "day " << d;
    coins += rewards[d - 1];
    EXPECT_EQ(f.prefs_int(keys::Coins), coins);
    // The date has not moved since the claim, so a second press on the same card is refused.
    EXPECT_NE(f.click(day(d)), "") << "one claim a day";
    EXPECT_TRUE(f.active(day(d) + "/Claimed"));
    EXPECT_TRUE(f.active(card + "ComeBack"));
    EXPECT_EQ(f.click(card + "CloseButton"), "");
  }
  // After day 7 the next date starts a new week at day 1, every tick cleared.
  open_calendar();
  // The loop's last step has already moved the date past day 7, so opening the calendar is enough
  // to clear the ticks.
  EXPECT_FALSE(f.active(day(7) + "/Claimed"));
  EXPECT_EQ(f.click(day(1)), "");
  EXPECT_EQ(f.prefs_int(keys::Coins), coins + 50);
  EXPECT_EQ(f.click(card + "CloseButton"), "");
  // A clock set back pays nothing more.
  today -= 30;
  open_calendar();
  // Day 2 is the next in order after the claim above, so it is the date, now 30 days back, that
  // holds it closed. The balance stays at 1325 + 50 = 1375.
  EXPECT_NE(f.click(day(2)), "");
  EXPECT_EQ(f.prefs_int(keys::Coins), coins + 50);
}

}  // namespace
