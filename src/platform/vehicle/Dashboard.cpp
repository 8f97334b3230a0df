/*
 * Turns the active player vehicle's speed, gear and revs into text and a bar once a frame,
 * skipping read-outs that are not set. With no active vehicle it returns early, so the widgets
 * keep what they last showed.
 */
#include "platform/vehicle/Dashboard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneManager.h"

namespace kb {

namespace {
void show(const Ref<Text>& t, const std::string& s) {
  if (Text* text = t.get(); text && text->text != s) text->text = s;
}
}  // namespace

void Dashboard::describe(Describer& d) {
  KB_FIELD(d, speed_text);
  KB_FIELD(d, gear_text);
  KB_FIELD(d, gear_number_text);
  KB_FIELD(d, rpm_bar);
  KB_FIELD(d, units_per_mps);
}

void Dashboard::late_update() {
  const VehicleController* v = VehicleSceneManager::get().active_player_vehicle();
  if (!v) return;
  // The sign is dropped: reversing at -5 m/s reads 18 with the default factor.
  long long shown = std::lround(std::fabs(v->forward_speed()) * units_per_mps);
  show(speed_text, std::to_string(shown));
  show(gear_text, v->gear < 0 ? "R" : "D");
  show(gear_number_text, v->gear < 0 ? "" : std::to_string(v->gear));
  if (Image* bar = rpm_bar.get()) {
    const PowertrainSpec& p = v->powertrain;
    float span = p.redline_rpm - p.idle_rpm;
    // Idle at 900 and redline at 6500 put 3700 rpm at half; a span of zero or less empties the bar
    // instead of dividing.
    bar->fill_amount = span > 0 ? std::clamp((v->rpm - p.idle_rpm) / span, 0.0f, 1.0f) : 0.0f;
  }
}

}  // namespace kb
