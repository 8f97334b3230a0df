// The main menu's settings handlers: music and sound toggles, volume steps, hand drive
// and control style.
#include "frontend/MainUI.h"
#include "frontend/ScreenActions.h"
#include "frontend/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using namespace kb;
using frontend::set_active;

void MainUI::MusicYesFunction() {
  bool on = MusicSoundFlag;
  frontend::store_music(on);
  set_active(MusicSound1, on);
  set_active(MusicSound0, !on);
  frontend::set_volume(Mn, on ? 1.0f : 0.0f);
  MusicSoundFlag = !on;
  prefs().set_int(keys::ActiveImage, on ? 1 : 0);
}

// The sound toggle also stores the music switch of its direction, as the level's does, so
// the next screen's music follows it; it changes no volume here.
void MainUI::SoundNoFunction() {
  bool on = SoundFlag;
  set_active(Sound1, on);
  set_active(Sound0, !on);
  SoundFlag = !on;
  prefs().set_int(keys::ActiveImage, on ? 1 : 0);
  frontend::store_music(on);
}

void MainUI::MusicNoFunction() {
  frontend::store_music(false);
  if (CarSlider) CarSlider->set_value(0);
}

void MainUI::MusicSoundPositiveSliderFunction() {
  click();
  frontend::step_volume(MusicSlider, frontend::kVolumeStep, keys::MusicVolume);
}
void MainUI::MusicSoundNegativeSliderFunction() {
  click();
  frontend::step_volume(MusicSlider, -frontend::kVolumeStep, keys::MusicVolume);
}
void MainUI::CarSoundPositiveSliderFunction() {
  click();
  frontend::step_volume(CarSlider, frontend::kVolumeStep, keys::CarSliderValue);
}
void MainUI::CarSoundNegativeSliderFunction() {
  click();
  frontend::step_volume(CarSlider, -frontend::kVolumeStep, keys::CarSliderValue);
}

void MainUI::LeftHandDriveFunction() {
  click();
  frontend::choose_hand(true, keys::LeftDrive, keys::RightDrive, LeftHandSideSteeringCircle,
                        RightHandSideSteeringCircle);
}
void MainUI::RightHandDriveFunction() {
  click();
  frontend::choose_hand(false, keys::LeftDrive, keys::RightDrive, LeftHandSideSteeringCircle,
                        RightHandSideSteeringCircle);
}

void MainUI::LeftRightFunction() {
  click();
  frontend::choose_style(false, CheckLeftRight, CheckSteering);
}
void MainUI::SteeringFunction() {
  click();
  frontend::choose_style(true, CheckLeftRight, CheckSteering);
}
