#pragma once
// The automation driver's op table and the helpers ops share. Each op takes the whole
// command object and returns the fields of its answer ({"ok":true} is added by the
// driver); it reports a failure by throwing DriverError, which becomes
// {"ok":false,"error":...}. Ops are grouped by file; each group has a registration
// function listed in install_driver_ops().
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace kb {
class Component;
class GameObject;
struct TypeInfo;
}  // namespace kb

namespace kb::app {

using json = nlohmann::json;
using DriverOp = std::function<json(const json& args)>;

// A failure answered as {"ok":false,"error":what}.
class DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Adds or replaces an op.
void add_driver_op(std::string name, DriverOp op);
const DriverOp* find_driver_op(std::string_view name);

// Registers every op group once (safe to call again).
void install_driver_ops();
void add_time_ops();     // step, run, wait, time
void add_scene_ops();    // scene, load, locate
void add_object_ops();   // object, activate, enable, move, get, set, call
void add_render_ops();   // material
void add_ui_ops();       // hit, click, press, release, pointer, key, text, slider
void add_service_ops();  // prefs.*, log, net, urls, analytics
void add_control_ops();  // quit
void add_vehicle_ops();  // vehicle, autopilot
void add_record_ops();   // record.start, record.stop, replay

// State the driver keeps between commands.
struct DriverState {
  float default_dt = 1.0f / 60.0f;
  bool end = false;  // set by quit
};
DriverState& driver_state();

// ---- arguments ----
// The member, or null when absent (a JSON null counts as absent).
const json* find_arg(const json& args, const char* name);
std::string string_arg(const json& args, const char* name);
std::optional<std::string> optional_string_arg(const json& args, const char* name);
double number_arg(const json& args, const char* name);
double number_arg(const json& args, const char* name, double fallback);
int64_t int_arg(const json& args, const char* name, int64_t fallback);
bool bool_arg(const json& args, const char* name, bool fallback);
Vec2 vec2_arg(const json& args, const char* name);
Vec3 vec3_arg(const json& args, const char* name);
// "dt", or the driver's frame step; positive and finite.
float dt_arg(const json& args);

// The object at args["path"]; DriverError when there is none.
GameObject& object_arg(const json& args);
// The component of type args["component"] on the object; DriverError when absent.
Component& component_arg(const json& args, GameObject& object);
const TypeInfo& type_arg(const json& args, const char* name = "component");

// ---- answers ----
// A float as the shortest decimal that reads back as the same float (0.3, not
// 0.30000001192092896).
double clean(float f);
// Engine times, to the microsecond (sums of float steps carry noise below that).
double seconds_answer(double t);
// Euler degrees [x, y, z] in [0, 360), to 1e-4 degree so 89.99999 reads 90.
json rotation_answer(Quat q);
json to_answer(Vec2 v);
json to_answer(Vec3 v);
json to_answer(Color c);
// The path of an object, or null.
json path_answer(const GameObject* object);
// frame, time, scene, quit_requested: the answer of step and run.
json frame_answer();

}  // namespace kb::app
