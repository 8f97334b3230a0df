// Fuzz target: driver lines. Each input is up to a few lines, answered in order by the real
// driver in DriverTest. Commands that would write files or end the driver are left out; step
// counts within the driver's bounds are cut to a few frames and the gameplay scenes are not
// loaded, so one input stays quick (the bounds themselves, and values past them, are still fed as
// they are).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/Driver.h"
#include "fuzz/FuzzGame.h"

namespace {

// The gameplay scenes take a hundred times longer to load than an input should; the level_file
// target covers what they hold, so a load of one here loads DriverTest with the same set list.
bool heavy(kb::Engine& engine, const nlohmann::json& j) {
  std::string name;
  if (auto s = j.find("scene"); s != j.end() && s->is_string())
    name = engine.resolve_scene_name(s->get<std::string>());
  else if (auto b = j.find("build_index"); b != j.end() && b->is_number_integer() &&
                                           b->get<int64_t>() >= 0 &&
                                           b->get<uint64_t>() < engine.build_list().size())
    name = engine.build_list()[b->get<size_t>()];
  return name == "GamePlay" || name == "GamePlay2";
}

std::string tame(kb::Engine& engine, std::string_view line) {
  auto j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::string(line);
  auto op = j.find("op");
  if (op != j.end() && op->is_string() && (*op == "screenshot" || *op == "quit")) return {};
  if (op != j.end() && *op == "load" && heavy(engine, j)) {
    j.erase("build_index");
    j["scene"] = "DriverTest";
  }
  for (const char* key : {"frames", "seconds", "max_seconds"}) {
    auto it = j.find(key);
    if (it != j.end() && it->is_number() && it->get<double>() > 0.5 && it->get<double>() <= 1e6)
      *it = key[0] == 'f' ? nlohmann::json(8) : nlohmann::json(0.2);
  }
  auto dt = j.find("dt");
  if (dt != j.end() && dt->is_number() && static_cast<float>(dt->get<double>()) > 0 &&
      dt->get<double>() < 1e-3)
    *dt = 1e-3;
  return j.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kb::app::Driver* driver = nullptr;
  kb::Engine& engine = kbfuzz::game();
  if (!driver) driver = new kb::app::Driver();
  // A fresh DriverTest when an input left it (or every so often), not each time: a load costs
  // more than most inputs.
  static unsigned inputs = 0;
  kb::Scene* scene = engine.active_scene();
  if (!scene || scene->name() != "DriverTest" || inputs++ % 64 == 0)
    (void)engine.load_scene_now("DriverTest");
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int lines = 0; !text.empty() && lines < 8; ++lines) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string command = tame(engine, line);
    if (!command.empty()) driver->answer_line(command);
  }
  kbfuzz::forget_log();
  return 0;
}
