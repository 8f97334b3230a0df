// Sound and control settings: the music switch between the menu and the level, volume
// steps, the level screen's settings panel (live music slider, the car slider kept, hand
// drive and control style) and what of them the level then uses.
#include <gtest/gtest.h>

#include "FrontFixture.h"
#include "frontend/MainUI.h"
#include "frontend/SoundSetting.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/PrefStore.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/Keys.h"

using fronttest::Front;
namespace keys = kb::keys;

namespace {

// The trailing slash lets a child's name be appended directly. The level screen's panel lies under
// the same path in its own scene.
const std::string kMenuCard = "Canvas/SettingPanel/Card/";

// Goes through the splash first, because that scene switches the music on and stores it; a menu
// loaded directly would start from whatever the store holds. The step gives the new menu a frame
// before a test reads it. A failed ASSERT_EQ in here leaves only this helper, so the failure is
// recorded but the calling test runs on.
void open_menu(Front& f) {
  f.open("Splash");
  ASSERT_EQ(f.t.load("Mainmenu"), "");
  f.t.step();
}
// Loads the level into the same Front, so the level reads the values that the earlier screens
// stored; nothing is reset in between.
void open_level(Front& f) {
  ASSERT_EQ(f.t.load("GamePlay"), "");
  f.t.step();
}
// The result is dereferenced without a check, so the path must name an object that carries an
// AudioSource.
float volume(Front& f, const std::string& path) { return f.t.get<kb::AudioSource>(path)->volume; }

// The switch is stored as a pair of opposite values: SoundYes 2 with SoundNo 3 is on, SoundYes 3
// with SoundNo 2 is off. Both keys are checked after each change, because one changed alone would
// leave a contradictory pair.
TEST(Settings, TheMusicSwitchFollowsThePlayerFromTheMenuToTheLevelAndBack) {
  Front f;
  open_menu(f);
  EXPECT_EQ(volume(f, "Canvas/MenuMusic"), 1.0f) << "the splash turned the music on";
  MainUI& ui = *MainUI::instance;
  ui.MusicYesFunction();  // the flag starts false: this switches off
  EXPECT_EQ(f.prefs_float(keys::SoundYes), 3.0f);
  EXPECT_EQ(f.prefs_float(keys::SoundNo), 2.0f);
  // ActiveImage carries the number of the icon that shows: 0 goes with MusicSound0, 1 with
  // MusicSound1.
  EXPECT_EQ(f.prefs_int(keys::ActiveImage), 0);
  EXPECT_TRUE(f.active_self(kMenuCard + "MusicButton/MusicSound0"));
  EXPECT_FALSE(f.active_self(kMenuCard + "MusicButton/MusicSound1"));
  EXPECT_EQ(volume(f, "Canvas/MenuMusic"), 0.0f);
  // The flag, not the stored pair, decides what the next press does: false switches off and
  // becomes true, true switches on.
  EXPECT_TRUE(ui.MusicSoundFlag);

  open_level(f);
  EXPECT_EQ(volume(f, "Audio/Music"), 0.0f) << "the level is silent too";

  // Back on the menu the off icon shows, but the flag is as authored: the first press
  // switches off again and only the second switches on.
  ASSERT_EQ(f.t.load("MainMenu"), "");
  f.t.step();
  // Taken again after the load, since `ui` refers to the object of the first menu and the new
  // scene has its own, with its own flag.
  MainUI& again = *MainUI::instance;
  EXPECT_TRUE(f.active_self(kMenuCard + "MusicButton/MusicSound0"));
  EXPECT_EQ(volume(f, "Canvas/MenuMusic"), 0.0f);
  again.MusicYesFunction();
  EXPECT_EQ(f.prefs_float(keys::SoundYes), 3.0f);
  EXPECT_TRUE(f.active_self(kMenuCard + "MusicButton/MusicSound0"));
  again.MusicYesFunction();
  EXPECT_EQ(f.prefs_float(keys::SoundYes), 2.0f);
  EXPECT_EQ(f.prefs_float(keys::SoundNo), 3.0f);
  EXPECT_EQ(f.prefs_int(keys::ActiveImage), 1);
  EXPECT_TRUE(f.active_self(kMenuCard + "MusicButton/MusicSound1"));
  EXPECT_EQ(volume(f, "Canvas/MenuMusic"), 1.0f);
  open_level(f);
  EXPECT_EQ(volume(f, "Audio/Music"), 1.0f);
}

TEST(Settings, TheSoundToggleStoresTheMusicSwitchAndMusicOffMutesTheCarSlider) {
  Front f;
  open_menu(f);
  MainUI& ui = *MainUI::instance;
  // This handler writes the same stored pair as the music switch but leaves the playing source
  // alone, so the change is heard only when another scene reads the store.
  ui.SoundNoFunction();
  EXPECT_TRUE(f.active_self(kMenuCard + "SoundButton/Sound0"));
  EXPECT_FALSE(f.active_self(kMenuCard + "SoundButton/Sound1"));
  EXPECT_EQ(f.prefs_int(keys::ActiveImage), 0);
  EXPECT_EQ(f.prefs_float(keys::SoundYes), 3.0f) << "the next screen's music follows it";
  EXPECT_EQ(volume(f, "Canvas/MenuMusic"), 1.0f) << "no volume changes here";
  ui.SoundNoFunction();
  EXPECT_TRUE(f.active_self(kMenuCard + "SoundButton/Sound1"));
  EXPECT_EQ(f.prefs_float(keys::SoundYes), 2.0f);

  // A value other than 0 is set first, so that the 0 checked below can only come from
  // MusicNoFunction.
  ui.CarSlider->set_value(0.6f);
  ui.MusicNoFunction();
  EXPECT_EQ(f.prefs_float(keys::SoundYes), 3.0f);
  EXPECT_EQ(f.prefs_float(keys::SoundNo), 2.0f);
  EXPECT_EQ(ui.CarSlider->value, 0.0f);
  EXPECT_TRUE(f.active_self(kMenuCard + "MusicButton/MusicSound1")) << "no icon changes";
  EXPECT_EQ(volume(f, "Canvas/MenuMusic"), 1.0f);
  EXPECT_FALSE(ui.MusicSoundFlag);
}

// One row presses a handler a number of times from a given slider position. The handler is called
// by its name, and both the slider and the stored value are compared, because a press at an end
// moves neither.
struct StepCase {
  const char* name;
  const char* handler;
  const char* slider;
  std::string_view key;
  float start;
  int presses;
  float value;   // the slider afterwards
  float stored;  // under the key afterwards; kNothing when nothing was stored
};
// Planted under the key before the presses. No row can step onto it, so finding it afterwards
// proves that the handler stored nothing.
constexpr float kNothing = 0.777f;

class VolumeSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(VolumeSteps, StepAndStore) {
  const StepCase& c = GetParam();
  Front f;
  open_menu(f);
  MainUI& ui = *MainUI::instance;
  kb::Slider& slider = *f.t.get<kb::Slider>(kMenuCard + c.slider);
  slider.set_value(c.start);
  // Must follow set_value: if moving the slider stores something by itself, this overwrites it,
  // and only a store made by the presses remains to be seen.
  f.t.prefs().set_float(c.key, kNothing);
  auto* click = f.t.get<kb::AudioSource>("Canvas/ButtonSound");
  // Only the difference counts, as the sound may have played before. A press that cannot move the
  // slider still has to click, so the rows at 0 and at full expect one too.
  uint32_t before = click->play_serial();
  for (int i = 0; i < c.presses; ++i) ASSERT_TRUE(f.t->call_method(&ui, c.handler).ok());
  EXPECT_EQ(click->play_serial() - before, static_cast<uint32_t>(c.presses)) << "a click each";
  // The ends are compared exactly, so a tiny remainder left by float steps does not pass for
  // silence or for full volume. In between, repeated steps add up rounding, hence the tolerance.
  if (c.value == 0.0f || c.value == 1.0f)
    EXPECT_EQ(slider.value, c.value) << "exactly at the end";
  else
    EXPECT_NEAR(slider.value, c.value, 1e-5f);
  EXPECT_NEAR(f.prefs_float(c.key), c.stored, 1e-5f);
}

// A step is 0.04. Twelve down from 0.5 leave 0.02, and the thirteenth would give -0.02, so it
// stops at 0. Thirteen up give 1.02, held at 1. From 0.0400001 one step leaves a remainder of
// 0.0000001, which has to become exactly 0. Two steps up from 0.2 give 0.28.
INSTANTIATE_TEST_SUITE_P(
    Table, VolumeSteps,
    ::testing::Values(StepCase{"TwelveDown", "MusicSoundNegativeSliderFunction", "MusicSlider",
                               keys::MusicVolume, 0.5f, 12, 0.02f, 0.02f},
                      StepCase{"ThirteenDownIsZero", "MusicSoundNegativeSliderFunction",
                               "MusicSlider", keys::MusicVolume, 0.5f, 13, 0.0f, 0.0f},
                      StepCase{"AHairAboveZero", "MusicSoundNegativeSliderFunction", "MusicSlider",
                               keys::MusicVolume, 0.0400001f, 1, 0.0f, 0.0f},
                      StepCase{"DownAtZero", "MusicSoundNegativeSliderFunction", "MusicSlider",
                               keys::MusicVolume, 0.0f, 1, 0.0f, kNothing},
                      StepCase{"UpFromNearlyFull", "MusicSoundPositiveSliderFunction",
                               "MusicSlider", keys::MusicVolume, 0.98f, 1, 1.0f, 1.0f},
                      StepCase{"UpAtFull", "MusicSoundPositiveSliderFunction", "MusicSlider",
                               keys::MusicVolume, 1.0f, 1, 1.0f, kNothing},
                      StepCase{"UpFromHalfToFull", "MusicSoundPositiveSliderFunction",
                               "MusicSlider", keys::MusicVolume, 0.5f, 13, 1.0f, 1.0f},
                      StepCase{"CarDownToZero", "CarSoundNegativeSliderFunction", "CarSlider",
                               keys::CarSliderValue, 0.5f, 13, 0.0f, 0.0f},
                      StepCase{"CarUp", "CarSoundPositiveSliderFunction", "CarSlider",
                               keys::CarSliderValue, 0.2f, 2, 0.28f, 0.28f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, TheLevelScreenPanelKeepsTheCarSliderAndDrivesTheMusicLive) {
  Front f;
  // Stored before the scene opens, so that the panel finds it at its first start.
  f.t.prefs().set_float(keys::CarSliderValue, 0.3f);
  f.open("LevelSelection");
  const std::string card = "Canvas/SettingPanel/Card/";
  EXPECT_EQ(f.click("Canvas/Header/SettingsButton"), "");
  EXPECT_EQ(f.t->time_scale(), 0.0f) << "the panel holds the game";
  // Frames still run at time scale 0. Several of them are taken so that a panel writing its
  // authored slider value back in a later frame would be caught.
  f.t.step(3);
  EXPECT_EQ(f.t.get<kb::Slider>(card + "CarSlider")->value, 0.3f);
  EXPECT_EQ(f.prefs_float(keys::CarSliderValue), 0.3f) << "restored, not overwritten";
  // First start of a panel: its first-run keys, and a music volume that was 0 becomes 0.5.
  EXPECT_EQ(f.prefs_int(keys::InitialSound), 1);
  EXPECT_EQ(f.prefs_int(keys::Sound), 1);
  EXPECT_EQ(f.prefs_float(keys::MusicVolume), 0.5f);
  EXPECT_EQ(volume(f, "Audio/Music"), 0.5f);
  f.t.get<kb::Slider>(card + "MusicSlider")->set_value(0.8f);
  f.t.get<kb::Slider>(card + "CarSlider")->set_value(0.1f);
  // One frame is enough to carry both sliders into the store and the music slider into the playing
  // source, with the panel still open and time stopped.
  f.t.step();
  EXPECT_EQ(volume(f, "Audio/Music"), 0.8f);
  EXPECT_EQ(f.prefs_float(keys::MusicVolume), 0.8f);
  EXPECT_EQ(f.prefs_float(keys::CarSliderValue), 0.1f);
  // Neither the panel's 0 nor the normal 1, so the check after closing tells a fixed 1 from a
  // restored earlier value.
  f.t->set_time_scale(0.5f);
  EXPECT_EQ(f.click(card + "CloseButton"), "");
  EXPECT_EQ(f.t->time_scale(), 1.0f) << "whatever it was before";
  EXPECT_FALSE(f.active("Canvas/SettingPanel"));

  // Started again later, the panel keeps a stored music volume.
  ASSERT_EQ(f.t.load("LevelSelection"), "");
  f.t.step();
  EXPECT_EQ(f.click("Canvas/Header/SettingsButton"), "");
  f.t.step();
  EXPECT_EQ(f.t.get<kb::Slider>(card + "MusicSlider")->value, 0.8f);
  EXPECT_EQ(f.t.get<kb::Slider>(card + "CarSlider")->value, 0.1f);
}

// Where the side is chosen, and what the level lays out.
struct SideCase {
  const char* name;
  const char* scene;
  const char* button;  // pressed on that scene
  // The chosen side's key gets 2 and the other gets 1: for true, RightDrive is 2 and LeftDrive is
  // 1.
  bool right;
  bool lower_case_pair;  // the panel's own record is written too
};

class SideReachesTheLevel : public ::testing::TestWithParam<SideCase> {};

// Follows a choice from the button through the stored keys to the level, which is loaded
// afterwards and shows one controller only.
TEST_P(SideReachesTheLevel, LayoutInTheLevel) {
  const SideCase& c = GetParam();
  Front f;
  f.open("Splash");
  ASSERT_EQ(f.t.load(c.scene), "");
  f.t.step();
  // The two screens keep their settings button under different parents. Any scene other than
  // LevelSelection takes the menu's path, so a row for a third screen needs its own branch.
  std::string opener = std::string(c.scene) == "LevelSelection" ? "Canvas/Header/SettingsButton"
                                                                : "Canvas/MainMenu/SettingsButton";
  EXPECT_EQ(f.click(opener), "");
  f.t.step();
  EXPECT_EQ(f.click(std::string("Canvas/SettingPanel/Card/") + c.button), "");
  EXPECT_EQ(f.prefs_int(keys::LeftDrive), c.right ? 1 : 2);
  EXPECT_EQ(f.prefs_int(keys::RightDrive), c.right ? 2 : 1);
  // For the menu rows nothing is asserted about this second pair, neither that it is written nor
  // that it stays untouched.
  if (c.lower_case_pair) {
    EXPECT_EQ(f.prefs_int(keys::LeftHandDrive), c.right ? 1 : 2);
    EXPECT_EQ(f.prefs_int(keys::RightHandDrive), c.right ? 2 : 1);
  }
  open_level(f);
  // The object's own flag is read, so the layout can be checked one frame after the load, before
  // the driving controls have come up.
  EXPECT_EQ(f.active_self("Canvas/AllDriveButtonPanel/RightController"), c.right);
  EXPECT_EQ(f.active_self("Canvas/AllDriveButtonPanel/LeftController"), !c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SideReachesTheLevel,
    ::testing::Values(SideCase{"MenuRight", "MainMenu", "RightHandButton", true, false},
                      SideCase{"MenuLeft", "MainMenu", "LeftHandButton", false, false},
                      SideCase{"PanelRight", "LevelSelection", "RightHandButton", true, true},
                      SideCase{"PanelLeft", "LevelSelection", "LeftHandButton", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The style is held in VehicleSettings and reached through static calls, so it outlives the scene
// loads between the menu, the level and the level screen.
TEST(Settings, AStyleChosenOnTheMenuIsTheStyleOfTheLevelForTheRestOfTheRun) {
  Front f;
  open_menu(f);
  EXPECT_EQ(kb::VehicleSettings::control_style(), kb::ControlStyle::TouchButtons)
      << "the package's own default until a style is chosen";
  EXPECT_EQ(f.click("Canvas/MainMenu/SettingsButton"), "");
  EXPECT_EQ(f.click(kMenuCard + "SteeringButton"), "");
  EXPECT_TRUE(f.active(kMenuCard + "SteeringButton/CheckSteering"));
  EXPECT_FALSE(f.active(kMenuCard + "LeftRightButton/CheckLeftRight"));
  open_level(f);
  // Without the wait the checks below would fail even with the right style, since `active` also
  // needs the parents of the wheel to be showing.
  f.t.run(3.2);  // the driving controls come up
  const std::string left = "Canvas/AllDriveButtonPanel/LeftController/";
  EXPECT_TRUE(f.active(left + "SteeringWheel"));
  EXPECT_FALSE(f.active(left + "SteerLeft"));
  // The level screen's panel shows the style in force.
  ASSERT_EQ(f.t.load("LevelSelection"), "");
  f.t.step();
  EXPECT_EQ(f.click("Canvas/Header/SettingsButton"), "");
  f.t.step();
  EXPECT_TRUE(f.active("Canvas/SettingPanel/Card/SteeringButton/CheckSteering"));
  EXPECT_EQ(f.click("Canvas/SettingPanel/Card/LeftRightButton"), "");
  // The style changes with the click itself; no frame or scene load is needed first.
  EXPECT_EQ(kb::VehicleSettings::control_style(), kb::ControlStyle::TouchButtons);
  open_level(f);
  // The wait is repeated because a newly loaded level brings its controls up from the start again.
  f.t.run(3.2);
  EXPECT_TRUE(f.active(left + "SteerLeft"));
  EXPECT_FALSE(f.active(left + "SteeringWheel"));
}

}  // namespace
