#include "app/EngineDefaults.h"

#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/Describe.h"
#include "platform/engine/Json.h"
#include "platform/vehicle/Autopilot.h"
#include "platform/vehicle/Powertrain.h"

namespace kb::app {
namespace {

constexpr const char* kTypes[] = {"Autopilot", "VehicleController"};

// Plain fields only: a reference's default is "none", which says nothing to an emulator.
bool plain(const std::string& label) {
  std::string base = label.ends_with("[]") ? label.substr(0, label.size() - 2) : label;
  return base == "int" || base == "float" || base == "bool" || base == "string" || base == "vec2" ||
         base == "vec3" || base == "color";
}

// Nothing to resolve: the values written are plain data.
class NoContext : public FieldContext {
 public:
  GameObject* object(std::string_view) override { return nullptr; }
  std::shared_ptr<Asset> asset(AssetKind, std::string_view) override { return nullptr; }
  std::string path_of(const GameObject*) override { return {}; }
};

double written(float f) {
  char buf[32];
  auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  return std::strtod(std::string(buf, end).c_str(), nullptr);
}

// An int field's number is written as an integer; any other number is a float's, written
// with the fewest digits that read back as the same float (and as a float, 7.0).
nlohmann::ordered_json written(const nlohmann::json& j, bool int_field) {
  if (j.is_array()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (auto& e : j) out.push_back(written(e, int_field));
    return out;
  }
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_string()) return j.get<std::string>();
  if (!j.is_number()) return nullptr;
  if (int_field) return j.get<int64_t>();
  return written(j.get<float>());
}

}  // namespace

nlohmann::ordered_json engine_defaults() {
  NoContext ctx;
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const char* name : kTypes) {
    const TypeInfo& type = TypeRegistry::require(name);
    std::unique_ptr<Component> c = type.create();
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const FieldInfo& f : type.fields)
      if (plain(f.type_label))
        fields[f.name] =
            written(to_json(f.get(type.field_ptr(*c, f), ctx)), f.type_label.starts_with("int"));
    out[name] = std::move(fields);
  }
  out["Powertrain"] = {{"pedal", written(Powertrain::kPedal)},
                       {"standstill", written(Powertrain::kStandstill)},
                       {"gravity", written(Powertrain::kGravity)},
                       {"light_foot", written(Powertrain::kLightFoot)},
                       {"min_radius", written(Powertrain::kMinRadius)}};
  out["AutopilotRules"] = {{"cusp_reach", written(Autopilot::kCuspReach)},
                           {"cusp_still", written(Autopilot::kCuspStill)},
                           {"arrive", written(Autopilot::kArrive)},
                           {"stop_share", written(Autopilot::kStopShare)}};
  return out;
}

}  // namespace kb::app
