// The level's hand-drive layout, settings panel, music, sound, volume and control-style
// handlers.
#include "gameplay/GameManagerScript.h"
#include "gameplay/SceneActions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/Keys.h"

using namespace kb;
using gameplay::play;
using gameplay::sdk;
using gameplay::set_active;

namespace {
// Volume steps of 0.04 inside the slider's range; the stepped value is stored.
void step_slider(const Ref<Slider>& slider, float delta, std::string_view key) {
  if (!slider) return;
  float v = slider->value;
  // The test looks at the value before the step, so the last step can ask for more than the end:
  // 0.98 asks for 1.02. The value is then read back, so the store gets what the slider kept. Once
  // at the end, nothing is written.
  if (delta > 0 ? v < 1.0f : v > 0.0f) {
    slider->set_value(v + delta);
    prefs().set_float(key, slider->value);
  }
}
}  // namespace

// Both keys are written together so that one hand is chosen at a time; HandDriveControls reads
// them in each step and changes its set by itself. start also calls this to restore a stored
// choice.
void GameManagerScript::LeftDriveFunction() {
  prefs().set_int(keys::LeftDrive, keys::HandChosen);
  prefs().set_int(keys::RightDrive, keys::HandOther);
  set_active(LeftController, true);
  set_active(RightController, false);
  set_active(ShowCircleLeftHandSideSteering, true);
  set_active(ShowCircleRightHandSideSteering, false);
}

void GameManagerScript::RightDriveFunction() {
  prefs().set_int(keys::LeftDrive, keys::HandOther);
  prefs().set_int(keys::RightDrive, keys::HandChosen);
  set_active(LeftController, false);
  set_active(ShowCircleLeftHandSideSteering, false);
  set_active(ShowCircleRightHandSideSteering, true);
  set_active(RightController, true);
}

// MusicSoundFlag true means the next press turns the music on. SoundYes and SoundNo are stored as
// opposites, and start reads SoundYes for the next level's volume; here Mm changes at once as
// well.
void GameManagerScript::MusicYesFunction() {
  PrefStore& p = prefs();
  if (MusicSoundFlag) {
    p.set_float(keys::SoundYes, keys::MusicOn);
    p.set_float(keys::SoundNo, keys::MusicOff);
    set_active(MusicSound1, true);
    set_active(MusicSound0, false);
    if (Mm) Mm->volume = 1;
    MusicSoundFlag = false;
    p.set_int(keys::ActiveImage, 1);
  } else {
    p.set_float(keys::SoundYes, keys::MusicOff);
    p.set_float(keys::SoundNo, keys::MusicOn);
    set_active(MusicSound1, false);
    set_active(MusicSound0, true);
    if (Mm) Mm->volume = 0;
    MusicSoundFlag = true;
    p.set_int(keys::ActiveImage, 0);
  }
}

// The sound toggle also stores the music switch of its direction, so the next screen's
// music follows it; it changes no volume here.
void GameManagerScript::SoundNoFunction() {
  PrefStore& p = prefs();
  // SoundFlag turns separately from MusicSoundFlag, but both toggles write the same three keys, so
  // the last press decides what is stored.
  if (SoundFlag) {
    set_active(Sound1, true);
    set_active(Sound0, false);
    SoundFlag = false;
    p.set_int(keys::ActiveImage, 1);
    p.set_float(keys::SoundYes, keys::MusicOn);
    p.set_float(keys::SoundNo, keys::MusicOff);
  } else {
    set_active(Sound1, false);
    set_active(Sound0, true);
    SoundFlag = true;
    p.set_int(keys::ActiveImage, 0);
    p.set_float(keys::SoundYes, keys::MusicOff);
    p.set_float(keys::SoundNo, keys::MusicOn);
  }
}

// The click plays even at the end of the range. The stored MusicVolume is what the home, next and
// Back commands later give to Mm.
void GameManagerScript::MusicSoundPositiveSliderFunction() {
  play(ButtonSound);
  step_slider(MusicSlider, 0.04f, keys::MusicVolume);
}
void GameManagerScript::MusicSoundNegativeSliderFunction() {
  play(ButtonSound);
  step_slider(MusicSlider, -0.04f, keys::MusicVolume);
}
void GameManagerScript::CarSoundPositiveSliderFunction() {
  play(ButtonSound);
  step_slider(CarSlider, 0.04f, keys::CarSliderValue);
}
void GameManagerScript::CarSoundNegativeSliderFunction() {
  play(ButtonSound);
  step_slider(CarSlider, -0.04f, keys::CarSliderValue);
}

// Leaves visible only the button named for the other style. HandDriveControls swaps its controls
// at its next step.
void GameManagerScript::LeftRightControll() {
  VehicleSettings::set_control_style(ControlStyle::TouchButtons);
  set_active(LeftRightButton, false);
  set_active(SteeringButton, true);
}

void GameManagerScript::SteeringFunction() {
  VehicleSettings::set_control_style(ControlStyle::SteeringWheel);
  set_active(LeftRightButton, true);
  set_active(SteeringButton, false);
}

// Here the circle of the style in force is shown, unlike LeftRightControll, which hides the chosen
// style's button.
void GameManagerScript::LeftRightControllerFunction() {
  set_active(ShowCircleSteeringButton, false);
  set_active(ShowCircleLeftRightButton, true);
  VehicleSettings::set_control_style(ControlStyle::TouchButtons);
}

void GameManagerScript::SteeringControllerFunction() {
  set_active(ShowCircleSteeringButton, true);
  set_active(ShowCircleLeftRightButton, false);
  VehicleSettings::set_control_style(ControlStyle::SteeringWheel);
}

// With the flag at its initial false the first press picks touch buttons, the next the steering
// wheel. Calling the two handlers directly does not move the flag.
void GameManagerScript::ControlllerChangerFunction() {
  if (ControllerChangerFlag) {
    SteeringControllerFunction();
    ControllerChangerFlag = false;
  } else {
    LeftRightControllerFunction();
    ControllerChangerFlag = true;
  }
}

void GameManagerScript::SettingPanelFunction() { set_active(SettingPanel, true); }
void GameManagerScript::HideSettingPanelFunction() { set_active(SettingPanel, false); }
