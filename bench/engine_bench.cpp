// Engine costs: per-component update in a large scene, and loading a large scene file.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/RegisterAll.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneData.h"

namespace {

// Times two engine costs on scenes generated as JSON text, so neither benchmark reads a scene
// file. scene_text writes groups of children that each carry a Spinner, a component with a very
// small update. The update benchmark parses and loads once and then times whole frames, while the
// load benchmark times parsing and loading together in each iteration.
class Spinner : public kb::Component {
  KB_COMPONENT(Spinner)
 public:
  float angle = 0;
  float speed = 90;
  kb::Ref<kb::GameObject> target;
  void describe(kb::Describer& d) override {
    d.field("angle", angle);
    d.field("speed", speed);
    d.field("target", target);
  }
  void update() override { angle += speed * kb::engine().delta_time(); }
};

std::unique_ptr<kb::Engine> make_engine() {
  register_all_types();
  // Spinner exists only in this benchmark, so it has to be registered here before a scene text
  // that names it is loaded.
  kb::TypeRegistry::add<Spinner>();
  kb::log::set_printing(false);
  auto e = std::make_unique<kb::Engine>(kb::Engine::Options{});
  install_all(*e);
  return e;
}

std::string scene_text(int objects, int per_group) {
  std::ostringstream s;
  s << R"({"objects": [)";
  // A group is one parent plus per_group - 1 children: (10100, 101) gives 100 groups and 10,000
  // Spinners, (5000, 50) gives 100 groups and 4,900. A remainder is dropped, so objects should be
  // a multiple of per_group.
  int groups = objects / per_group;
  for (int g = 0; g < groups; ++g) {
    if (g) s << ",";
    s << R"({"name": "G)" << g << R"(", "position": [)" << g << R"(, 0, 0], "children": [)";
    for (int i = 0; i < per_group - 1; ++i) {
      if (i) s << ",";
      s << R"({"name": "O)" << i << R"(", "tag": "Barrier", "position": [0, 0, )" << i
        << R"(], "rotation": [0, 90, 0], "components": [{"type": "Spinner", "speed": )" << i
        << R"(, "target": "G)" << g << R"("}]})";
    }
    s << "]}";
  }
  s << "]}";
  return s.str();
}

// Cost per updating component: one headless frame of a scene of 10,000 of them.
void BM_UpdatePerComponent(benchmark::State& state) {
  auto engine = make_engine();
  auto parsed = kb::parse_scene_text(".", scene_text(10100, 101), "bench.json");
  if (!parsed.error.empty() || !engine->load_scene_data(*parsed.data, "Bench").ok()) {
    state.SkipWithError("scene did not load");
    return;
  }
  // This untimed frame keeps first-frame work out of the loop.
  engine->frame(1.0f / 60);
  for (auto _ : state) engine->frame(1.0f / 60);
  state.counters["components"] = 10000;
  // The inverted rate is time / (iterations x 10000) in seconds: a 1 ms frame gives 1e-7, or 100
  // ns.
  state.counters["ns_per_component"] = benchmark::Counter(
      10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdatePerComponent)->Unit(benchmark::kMicrosecond);

// Parse and build a 5,000-object scene file.
void BM_LoadScene5000(benchmark::State& state) {
  auto engine = make_engine();
  std::string text = scene_text(5000, 50);
  state.counters["bytes"] = static_cast<double>(text.size());
  for (auto _ : state) {
    auto parsed = kb::parse_scene_text(".", text, "bench.json");
    std::string err = engine->load_scene_data(*parsed.data, "Bench").message();
    if (!err.empty()) state.SkipWithError(err.c_str());
  }
}
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);

}  // namespace
