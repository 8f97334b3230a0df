// The level screen: first-entry defaults, the unlock pass with its locked markers, the
// page jump from the stored progress, paging that stays on the pages, the level choice;
// and the mode panel's memory and interstitials.
#include <gtest/gtest.h>

#include "FrontFixture.h"
#include "frontend/level.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using fronttest::Front;
namespace keys = kb::keys;

namespace {

constexpr int kButtons = 71;
constexpr int kPages = 14;

std::string button(int i) {
  int page = i <= 5 ? 0 : (i - 1) / 5;
  char name[64];
  std::snprintf(name, sizeof name, "Canvas/PanelMovement/Page%02d/Level%02d", page, i);
  return name;
}

int counter(Front& f) {
  kb::Component* c = f.component("Canvas", "level");
  kb::Value v = c->type().field("counter")->get(
      reinterpret_cast<char*>(c) + c->type().field("counter")->offset, f.t->live_context());
  return static_cast<int>(v.as_number());
}

// The page the strip shows: page k sits k screens to the right of the strip's left edge.
int shown_page(Front& f) {
  kb::Rect strip = f.t->ui().rect_of(*f.t.find("Canvas/PanelMovement"));
  return static_cast<int>(-strip.x / 1280.0f + 0.5f);
}

struct OpenCase {
  int stored;    // "OpenLevels" before the screen starts
  int unlocked;  // buttons 0..unlocked-1 are open
  int page;
};

class UnlockAndJump : public ::testing::TestWithParam<OpenCase> {};

TEST_P(UnlockAndJump, ButtonsMarkersAndPage) {
  const OpenCase& c = GetParam();
  Front f;
  f.t.prefs().set_int(keys::OpenLevels, c.stored);
  f.open("LevelSelection");
  for (int i = 0; i < kButtons; ++i) {
    bool open = i < c.unlocked;
    ASSERT_EQ(f.t.get<kb::Button>(button(i))->interactable, open) << "button " << i;
    ASSERT_EQ(f.active_self(button(i) + "/Lock"), !open) << "button " << i;
  }
  EXPECT_EQ(counter(f), c.page);
  EXPECT_EQ(shown_page(f), c.page);
  EXPECT_EQ(f.active("Canvas/LeftButton"), c.page > 0);
  EXPECT_EQ(f.active("Canvas/RightButton"), c.page < kPages - 1);
  EXPECT_EQ(f.prefs_int(keys::OpenLevels), c.stored == 0 ? 1 : c.stored);
}

INSTANTIATE_TEST_SUITE_P(Table, UnlockAndJump,
                         ::testing::Values(
                             // An empty store counts as 1: levels 0 and 1 are open.
                             OpenCase{0, 2, 0}, OpenCase{1, 2, 0}, OpenCase{5, 6, 0},
                             OpenCase{6, 7, 1}, OpenCase{70, 71, 13},
                             // Progress past the last level (skips have no cap) opens every
                             // button; the page rule's far pages stand for the last page.
                             OpenCase{150, 71, 13}, OpenCase{151, 71, 13}, OpenCase{161, 71, 13},
                             // Outside the rule: no jump.
                             OpenCase{166, 71, 0}, OpenCase{-3, 0, 0}),
                         [](const auto& info) {
                           int v = info.param.stored;
                           return (v < 0 ? "minus" + std::to_string(-v) : std::to_string(v));
                         });

TEST(LevelScreen, PageRuleBandsOfFiveThenTenThenFive) {
  const std::pair<int, int> rule[] = {{0, -1},   {1, 0},    {5, 0},    {6, 1},    {70, 13},
                                      {146, 29}, {150, 29}, {151, 30}, {160, 30}, {161, 31},
                                      {165, 31}, {166, -1}, {-1, -1}};
  for (auto [v, p] : rule) EXPECT_EQ(level::page_of(v), p) << v;
}

TEST(LevelScreen, FirstEntryDefaultsAndTheMusicFlag) {
  for (float music : {0.0f, 2.0f, 3.0f}) {
    Front f;
    if (music != 0) f.t.prefs().set_float(keys::SoundYes, music);
    f.t.prefs().set_int(keys::OpenLevels1, 4);
    f.open("LevelSelection");
    EXPECT_EQ(f.prefs_int(keys::CurrentLevel), 1);
    EXPECT_EQ(f.prefs_int(keys::OpenLevels1), 4) << "only a 0 is replaced";
    EXPECT_EQ(f.t.get<kb::AudioSource>("Audio/Music")->volume, music == 2.0f ? 1.0f : 0.0f);
  }
}

TEST(LevelScreen, PagingNeverStepsPastThePages) {
  Front f;
  f.open("LevelSelection");
  for (int k = 1; k < kPages; ++k) {
    ASSERT_EQ(f.click("Canvas/RightButton"), "") << "to page " << k;
    EXPECT_EQ(counter(f), k);
    EXPECT_EQ(shown_page(f), k);
    EXPECT_TRUE(f.active("Canvas/LeftButton"));
  }
  EXPECT_FALSE(f.active("Canvas/RightButton")) << "no arrow on the last page";
  f.call("Canvas", "level", "RightFunction");
  EXPECT_EQ(counter(f), kPages - 1) << "a press past the last page changes nothing";
  EXPECT_TRUE(f.active("Canvas/PanelMovement/Page13"));
  for (int k = kPages - 2; k >= 0; --k) {
    ASSERT_EQ(f.click("Canvas/LeftButton"), "") << "to page " << k;
    EXPECT_EQ(shown_page(f), k);
    EXPECT_TRUE(f.active("Canvas/RightButton"));
  }
  EXPECT_FALSE(f.active("Canvas/LeftButton"));
  f.call("Canvas", "level", "LeftFunction");
  EXPECT_EQ(counter(f), 0);
  EXPECT_TRUE(f.active("Canvas/PanelMovement/Page00"));
  EXPECT_FALSE(f.active("Canvas/PanelMovement/Page01")) << "the page left is put away";
}

TEST(LevelScreen, ChoosingALevelHidesTheBannerAndOpensTheLevel) {
  Front f;
  f.open("Splash");
  f.t.run(0.3);
  ASSERT_EQ(f.ads()["banner"]["visible"], true);
  ASSERT_EQ(f.t.load("LevelSelection"), "");
  f.t.step();
  EXPECT_NE(f.click(button(2)), "") << "locked";
  EXPECT_EQ(f.click(button(1)), "");
  EXPECT_EQ(f.prefs_int(keys::NewCurrentLevel), 1);
  EXPECT_EQ(f.ads()["banner"]["visible"], false);
  EXPECT_TRUE(f.active("Canvas/LoadingPanel"));
  f.t.step();
  EXPECT_EQ(f.scene(), "GamePlay");
}

TEST(LevelScreen, StartGameStoresTheLevelChosenHereAndBackGoesToTheMenu) {
  Front f;
  f.t.prefs().set_int(keys::NewCurrentLevel, 9);
  f.open("LevelSelection");
  auto* click = f.t.get<kb::AudioSource>("Audio/Click");
  uint32_t before = click->play_serial();
  f.call("Canvas", "level", "StartGameFunction");
  EXPECT_EQ(f.prefs_int(keys::NewCurrentLevel), 0) << "nothing chosen on this screen yet";
  EXPECT_EQ(click->play_serial(), before) << "no sound";
  ASSERT_TRUE(f.t->last_requested());
  EXPECT_EQ(f.t->last_requested()->name, "GamePlay");
  f.t.step();
  EXPECT_EQ(f.scene(), "GamePlay");

  f.open("LevelSelection");
  f.back_key();
  EXPECT_EQ(f.scene(), "MainMenu") << "the back key leads to the main menu";
}

TEST(ModeScreen, TheModeIsStoredWithAnInterstitialAndRememberedOnTheScreen) {
  Front f;
  f.open("Splash");
  f.t.run(0.3);
  ASSERT_EQ(f.t.load("LevelSelection"), "");
  f.t.step();
  EXPECT_FALSE(f.active("Canvas/ModePanel")) << "hidden at start";
  f.t.prefs().set_int(keys::CurrentMode, 7);
  // Nothing chosen here yet: the screen's memory is 0, and no ad.
  f.call("Canvas", "ModeSelectionScript", "LoadLevelSelectionFunction");
  EXPECT_EQ(f.prefs_int(keys::CurrentMode), 0);
  EXPECT_EQ(f.shows("interstitial"), 0);
  f.t.step();

  EXPECT_EQ(f.click("Canvas/Header/ModeButton"), "");
  EXPECT_EQ(f.click("Canvas/ModePanel/Card/Mode2Button"), "");
  EXPECT_EQ(f.prefs_int(keys::CurrentMode), 2);
  EXPECT_EQ(f.shows("interstitial"), 1);
  EXPECT_TRUE(f.active("Canvas/LoadingPanel"));
  // Still this screen until the next frame: its memory is mode 2 now.
  f.call("Canvas", "ModeSelectionScript", "LoadLevelSelectionFunction");
  EXPECT_EQ(f.prefs_int(keys::CurrentMode), 2);
  EXPECT_EQ(f.shows("interstitial"), 1);
  f.t.step();
  EXPECT_EQ(f.scene(), "LevelSelection");

  // Back to the garage: an interstitial, the main menu, and the mode left as it was.
  f.t.run(1.5);  // the ad ends by itself
  f.call("Canvas", "ModeSelectionScript", "LoadCarSelectionFunction");
  EXPECT_EQ(f.prefs_int(keys::CurrentMode), 2);
  EXPECT_EQ(f.t->last_requested()->name, "Mainmenu");
  f.t.step();
  EXPECT_EQ(f.scene(), "MainMenu");
}

TEST(ModeScreen, TheBackKeyClosesThePanelsBeforeLeaving) {
  Front f;
  f.open("LevelSelection");
  EXPECT_EQ(f.click("Canvas/Header/ModeButton"), "");
  f.back_key();
  EXPECT_FALSE(f.active("Canvas/ModePanel"));
  EXPECT_EQ(f.click("Canvas/Header/SettingsButton"), "");
  f.back_key();
  EXPECT_FALSE(f.active("Canvas/SettingPanel"));
  EXPECT_EQ(f.t->time_scale(), 1.0f);
  EXPECT_EQ(f.scene(), "LevelSelection");
}

}  // namespace
