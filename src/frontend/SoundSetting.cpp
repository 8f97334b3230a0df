#include "frontend/SoundSetting.h"

#include "frontend/ScreenActions.h"
#include "frontend/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/Keys.h"

using namespace kb;

Ref<SoundSetting> SoundSetting::instance;

void SoundSetting::describe(Describer& d) {
  KB_FIELD(d, slider1);
  KB_FIELD(d, CarSlider);
  KB_FIELD(d, audioSrc);
  KB_FIELD(d, ButtonSound);
  KB_FIELD(d, LeftHandSideSteeringCircle);
  KB_FIELD(d, RightHandSideSteeringCircle);
  KB_FIELD(d, CheckLeftRight);
  KB_FIELD(d, CheckSteering);
  d.method("LeftHandDriveFunction", &SoundSetting::LeftHandDriveFunction);
  d.method("RightHandDriveFunction", &SoundSetting::RightHandDriveFunction);
  d.method("LeftRightFunction", &SoundSetting::LeftRightFunction);
  d.method("SteeringFunction", &SoundSetting::SteeringFunction);
}

void SoundSetting::awake() {
  if (!instance) instance = Ref<SoundSetting>(this);
}

void SoundSetting::start() {
  PrefStore& p = prefs();
  if (p.get_int(keys::InitialSound) == 0) {
    p.set_int(keys::Sound, 1);
    p.set_int(keys::InitialSound, 1);
  }
  if (p.get_float(keys::MusicVolume) == 0.0f) p.set_float(keys::MusicVolume, 0.5f);
  frontend::restore_slider(slider1, keys::MusicVolume);
  // The car slider is stored every frame, so it starts where it was left rather than
  // overwriting the stored value with its authored one.
  frontend::restore_slider(CarSlider, keys::CarSliderValue);
  // The indicators show the side the level will lay out and the style in force.
  int left = p.get_int(keys::LeftDrive), right = p.get_int(keys::RightDrive);
  if (left == keys::HandChosen || right == keys::HandChosen) {
    frontend::set_active(LeftHandSideSteeringCircle, left == keys::HandChosen);
    frontend::set_active(RightHandSideSteeringCircle, left != keys::HandChosen);
  }
  bool wheel = VehicleSettings::control_style() == ControlStyle::SteeringWheel;
  frontend::set_active(CheckLeftRight, !wheel);
  frontend::set_active(CheckSteering, wheel);
}

void SoundSetting::update() {
  PrefStore& p = prefs();
  if (audioSrc && slider1) {
    audioSrc->volume = slider1->value;
    p.set_float(keys::MusicVolume, audioSrc->volume);
  }
  if (CarSlider) p.set_float(keys::CarSliderValue, CarSlider->value);
}

// The panel keeps its own record of the side, and the pair the level reads gets the same
// choice, so a side chosen here is the side the level lays out.
void SoundSetting::hand(bool left) {
  frontend::play(ButtonSound);
  frontend::choose_hand(left, keys::LeftHandDrive, keys::RightHandDrive, LeftHandSideSteeringCircle,
                        RightHandSideSteeringCircle);
  frontend::choose_hand(left, keys::LeftDrive, keys::RightDrive, LeftHandSideSteeringCircle,
                        RightHandSideSteeringCircle);
}

void SoundSetting::LeftHandDriveFunction() { hand(true); }
void SoundSetting::RightHandDriveFunction() { hand(false); }

void SoundSetting::LeftRightFunction() {
  frontend::play(ButtonSound);
  frontend::choose_style(false, CheckLeftRight, CheckSteering);
}
void SoundSetting::SteeringFunction() {
  frontend::play(ButtonSound);
  frontend::choose_style(true, CheckLeftRight, CheckSteering);
}
