// The tuning panel of the showroom: opening it, its tabs, the slider steps, and the
// per-frame step that stores the sliders and applies the suspension to the vehicle on display.
#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "platform/vehicle/VehicleSceneManager.h"
#include "showroom/MenuCars.h"
#include "showroom/ShowroomActions.h"
#include "state/Keys.h"

using namespace kb;
using showroom::play;
using showroom::set_active;
using showroom::set_text;

namespace {

// One plus or minus press moves a slider by this share of its range: 0.04 on a 0..1 slider.
constexpr float kStepShare = 0.04f;
// The suspension travel is half the slider's value, in metres.
constexpr float kTravelPerSliderUnit = 0.5f;

// Truncation toward zero that stays defined for any float a slider may hold.
int truncate(float v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<float>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (v <= static_cast<float>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

void MenuCars::UpgradeFunction() {
  UpgradeFlag = !UpgradeFlag;
  set_active(UpgradePanel, UpgradeFlag);
  set_active(PlayButtonPanel, !UpgradeFlag);
}

void MenuCars::PropertiesFunction(int number) {
  play(ButtonSound);
  if (number < 0 || number > 2) return;
  for (int tab = 0; tab < 3 && tab < static_cast<int>(PropertiesPanel.size()); ++tab)
    set_active(PropertiesPanel[tab], tab == number);
}

// A step stops at the slider's own ends; the slider keeps the new value inside its range.
void MenuCars::step_slider(const Ref<Slider>& slider, int direction) {
  play(SuspentionSound);
  Slider* s = slider.get();
  if (!s) return;
  float step = kStepShare * (s->max - s->min);
  if (direction > 0 && s->value < s->max) s->set_value(s->value + step);
  if (direction < 0 && s->value > s->min) s->set_value(s->value - step);
}

void MenuCars::CarFrount_suspension_sliderPositiveFunction() {
  step_slider(CarFrount_suspension_slider, 1);
}
void MenuCars::CarFrount_suspension_sliderNegativeFunction() {
  step_slider(CarFrount_suspension_slider, -1);
}
void MenuCars::CarRare_suspension_sliderPositiveFunction() {
  step_slider(CarRare_suspension_slider, 1);
}
void MenuCars::CarRare_suspension_sliderNegativeFunction() {
  step_slider(CarRare_suspension_slider, -1);
}
void MenuCars::Car_Speed_sliderPositiveFunction() { step_slider(CarSpeedSlider, 1); }
void MenuCars::Car_Speed_sliderNegativeFunction() { step_slider(CarSpeedSlider, -1); }

// Rims have no effect.
void MenuCars::Up_rim_colo(int) {}
void MenuCars::RimSecletBtnclick(int) {}

void MenuCars::restore_tuning() {
  PrefStore& p = prefs();
  auto restore = [&](Slider* s, const std::string& key, float authored) {
    if (!s) return;
    bool stored = p.kind_of(key) == PrefStore::Kind::Float;
    s->set_value(stored ? p.get_float(key) : authored);
  };
  restore(CarFrount_suspension_slider.get(), keys::front_suspension(selectedIndex),
          authored_front_);
  restore(CarRare_suspension_slider.get(), keys::rear_suspension(selectedIndex), authored_rear_);
}

void MenuCars::tuning_step() {
  PrefStore& p = prefs();
  if (CarSpeedSlider) CarSpeedValues = truncate(CarSpeedSlider->value);
  p.set_int(keys::CarSpeedValue, CarSpeedValues);
  set_text(CarSpeedValuesText, std::to_string(CarSpeedValues));

  set_text(CoinText, std::to_string(p.get_int(keys::Coins)));

  if (keys_for_ != selectedIndex) {
    keys_for_ = selectedIndex;
    front_key_ = keys::front_suspension(selectedIndex);
    rear_key_ = keys::rear_suspension(selectedIndex);
  }
  if (CarFrount_suspension_slider) p.set_float(front_key_, CarFrount_suspension_slider->value);
  if (CarRare_suspension_slider) p.set_float(rear_key_, CarRare_suspension_slider->value);

  VehicleSceneManager& vehicles = VehicleSceneManager::get();
  vehicles.set_front_suspension(p.get_float(front_key_) * kTravelPerSliderUnit);
  vehicles.set_rear_suspension(p.get_float(rear_key_) * kTravelPerSliderUnit);
}
