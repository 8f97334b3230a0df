// Ops on the player vehicle: vehicle, autopilot.
#include "app/DriverOps.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneManager.h"

namespace kb::app {
namespace {

// Asks the manager afresh for each op instead of caching, so a change of active vehicle is
// followed. Having none is an error for both ops here.
VehicleController& active_vehicle() {
  VehicleController* v = VehicleSceneManager::get().active_player_vehicle();
  if (!v) throw DriverError("no active vehicle");
  return *v;
}

json vehicle(const json&) {
  VehicleController& v = active_vehicle();
  GameObject& o = v.game_object();
  // What the vehicle drives with from now on: handed in this frame, used by its next step.
  const VehicleInputs in = v.current_inputs();
  return {
      {"path", path_answer(&o)},
      {"position", to_answer(o.world_position())},
      {"rotation", rotation_answer(o.world_rotation())},
      {"speed", clean(v.forward_speed())},
      {"gear", v.gear},
      {"kinematic", v.kinematic()},
      {"inputs",
       {{"gas", clean(in.gas)},
        {"brake", clean(in.brake)},
        {"steer", clean(in.steer)},
        {"wheel", clean(in.wheel)}}},
      {"suspension", {{"front", clean(v.front_suspension)}, {"rear", clean(v.rear_suspension)}}}};
}

json autopilot(const json& args) {
  VehicleController& v = active_vehicle();
  bool on = bool_arg(args, "on", true);
  GameObject& o = v.game_object();
  Autopilot* pilot = o.get_component<Autopilot>();
  if (on) {
    // The pilot is added once and then reused: switching off only disables it, so a later "on"
    // finds the same component.
    if (!pilot) pilot = o.add_component<Autopilot>();
    pilot->set_enabled(true);
    if (!pilot->racing_line()) {
      // The pilot was enabled just above, so it is disabled again before the error; otherwise a
      // failed op would leave it on with no line to follow.
      pilot->set_enabled(false);
      throw DriverError("no racing line in the scene");
    }
  } else if (pilot) {
    pilot->set_enabled(false);
  }
  // Groups as (pilot && on) ? ... : nullptr, so after switching off the answer gives no line even
  // if the disabled pilot still has one.
  RacingLine* line = pilot && on ? pilot->racing_line() : nullptr;
  return {{"on", on},
          {"path", path_answer(&o)},
          {"line", path_answer(line ? &line->game_object() : nullptr)}};
}

}  // namespace

void add_vehicle_ops() {
  add_driver_op("vehicle", vehicle);
  add_driver_op("autopilot", autopilot);
}

}  // namespace kb::app
