/*
 * Backs the settings handlers of several screens, keeping preferences, sliders and indicators in
 * agreement. The control style is the exception: it goes to VehicleSettings and is not written to
 * the preferences here.
 */
#include "frontend/Settings.h"

#include <cmath>

#include "frontend/ScreenActions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/Keys.h"

namespace frontend {

using namespace kb;

// The exact float comparison works because store_music writes this same constant.
bool music_on() { return prefs().get_float(keys::SoundYes) == keys::MusicOn; }

void store_music(bool on) {
  prefs().set_float(keys::SoundYes, on ? keys::MusicOn : keys::MusicOff);
  prefs().set_float(keys::SoundNo, on ? keys::MusicOff : keys::MusicOn);
}

void step_volume(const Ref<Slider>& slider, float delta, std::string_view key) {
  if (!slider) return;
  float v = slider->value;
  // Already at the end in the step's direction, so nothing is written: at 1 a step up returns
  // here, while a step down goes on to 0.96.
  if (delta > 0 ? v >= 1.0f : v <= 0.0f) return;
  float next = v + delta;
  // Steps of 0.04 in floats stop a hair off the ends; an end that close is the end, so
  // no silent extra step is needed to reach it.
  if (std::fabs(next) < 1e-4f) next = 0.0f;
  if (std::fabs(next - 1.0f) < 1e-4f) next = 1.0f;
  slider->set_value(next);
  // Stores what the slider holds after set_value, so the two agree even if the slider adjusted the
  // value.
  prefs().set_float(key, slider->value);
}

// Both keys are written on each call, so one side of the pair is marked chosen and neither stays
// at 0.
void choose_hand(bool left, std::string_view left_key, std::string_view right_key,
                 const Ref<GameObject>& left_circle, const Ref<GameObject>& right_circle) {
  prefs().set_int(right_key, left ? keys::HandOther : keys::HandChosen);
  prefs().set_int(left_key, left ? keys::HandChosen : keys::HandOther);
  set_active(left_circle, left);
  set_active(right_circle, !left);
}

void choose_style(bool wheel, const Ref<GameObject>& check_left_right,
                  const Ref<GameObject>& check_steering) {
  set_active(check_left_right, !wheel);
  set_active(check_steering, wheel);
  VehicleSettings::set_control_style(wheel ? ControlStyle::SteeringWheel
                                           : ControlStyle::TouchButtons);
}

void restore_slider(const Ref<Slider>& slider, std::string_view key) {
  if (slider) slider->set_value(prefs().get_float(key));
}

}  // namespace frontend
