// The splash: music on at every start, the banner, the 3 s wait, and the consent panel:
// read, agree (stored once, told to the video network at once), decline (asked again).
#include <gtest/gtest.h>

#include "FrontFixture.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using fronttest::Front;
namespace keys = kb::keys;

namespace {

struct SplashCase {
  const char* name;
  int stored_agree;
  std::vector<const char*> presses;  // Splash handlers, once the panel is due
  bool panel;                        // the panel is up after the presses
  const char* scene;                 // the scene 0.2 s later
  int agree;                         // "Agree" then
  const char* consent;               // what the video network was told last
};

class SplashCases : public ::testing::TestWithParam<SplashCase> {};

TEST_P(SplashCases, PanelSceneAndConsent) {
  const SplashCase& c = GetParam();
  Front f;
  f.t.prefs().set_int(keys::Agree, c.stored_agree);
  f.open("Splash");
  f.t.run(2.95);
  EXPECT_FALSE(f.active("Canvas/PolicyPanel")) << "nothing before 3 s";
  EXPECT_EQ(f.scene(), "Splash");
  f.t.run(0.1);
  EXPECT_EQ(f.scene(), "Splash") << "the main menu comes 3.1 s after the start at the soonest";
  for (const char* m : c.presses) EXPECT_TRUE(f.call("Canvas", "Splash", m)) << m;
  EXPECT_EQ(f.active("Canvas/PolicyPanel"), c.panel);
  EXPECT_EQ(f.ads()["video"]["consent"], c.consent) << "told at once, before any frame";
  f.t.run(0.2);
  EXPECT_EQ(f.scene(), c.scene);
  EXPECT_EQ(f.prefs_int(keys::Agree), c.agree);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplashCases,
    ::testing::Values(
        // First start: the panel waits without a time limit.
        SplashCase{"FirstStart", 0, {}, true, "Splash", 0, "false"},
        SplashCase{"Agree", 0, {"AgreePolicy"}, false, "MainMenu", 1, "true"},
        SplashCase{"AgreeTwice", 0, {"AgreePolicy", "AgreePolicy"}, false, "MainMenu", 1, "true"},
        // Declining stores nothing and leaves the panel up until the scene goes.
        SplashCase{"Decline", 0, {"DisAgreePolicy"}, true, "MainMenu", 0, "false"},
        SplashCase{
            "DeclineThenAgree", 0, {"DisAgreePolicy", "AgreePolicy"}, false, "MainMenu", 1, "true"},
        // Agreed before: no panel, on to the main menu 3.1 s after the start.
        SplashCase{"AgreedBefore", 1, {}, false, "MainMenu", 1, "true"},
        // Any value but 0 is an agreement, and agreeing again changes nothing.
        SplashCase{"AgreeFive", 5, {"AgreePolicy"}, false, "MainMenu", 5, "true"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Splash, FirstStartWaitsOnThePanelAndDeclinedAsksAgainNextStart) {
  fronttest::TempDir dir;
  std::string file = (dir.path / "prefs.sqlite3").string();
  for (int start = 0; start < 2; ++start) {
    Front f(fronttest::options(false, file));
    f.open("Splash");
    f.t.run(60);
    EXPECT_TRUE(f.active("Canvas/PolicyPanel")) << "start " << start;
    EXPECT_EQ(f.scene(), "Splash");
    EXPECT_EQ(f.click("Canvas/PolicyPanel/Card/DeclineButton"), "");
    f.t.run(0.2);
    EXPECT_EQ(f.scene(), "MainMenu");
  }
}

TEST(Splash, MusicIsOnAtEveryStartAndTheBannerShows) {
  Front f;
  f.t.prefs().set_float(keys::SoundYes, keys::MusicOff);
  f.t.prefs().set_float(keys::SoundNo, keys::MusicOn);
  f.open("Splash");
  EXPECT_EQ(f.prefs_float(keys::SoundYes), 2.0f);
  EXPECT_EQ(f.prefs_float(keys::SoundNo), 3.0f);
  f.t.run(0.3);
  EXPECT_EQ(f.ads()["banner"]["visible"], true);
}

TEST(Splash, ReadingThePolicyOpensItsAddressAndLeavesThePanel) {
  Front f;
  f.open("Splash");
  f.t.run(3.1);
  EXPECT_EQ(f.click("Canvas/PolicyPanel/Card/ReadButton"), "");
  ASSERT_EQ(f.t->app().urls().size(), 1u);
  EXPECT_EQ(f.t->app().urls()[0].url, "https://tulvane-games.example/privacy-policy.html")
      << "the address of content/settings.json";
  EXPECT_TRUE(f.active("Canvas/PolicyPanel"));
  f.t.run(1);
  EXPECT_EQ(f.scene(), "Splash");
}

TEST(Splash, TheAdTestButtonIsForDevelopersOnly) {
  for (bool developer : {false, true}) {
    Front f(fronttest::options(developer));
    f.open("Splash");
    EXPECT_EQ(f.active("Canvas/DevButton"), developer);
    if (!developer) continue;
    EXPECT_EQ(f.click("Canvas/DevButton"), "");
    f.t.step(2);
    EXPECT_EQ(f.scene(), "TulvaneSDK");
  }
}

}  // namespace
