// UI costs: hit testing a press in a level-sized scene, and a frame of pointer routing
// with two fingers on the driving controls.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/RegisterAll.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/Ui.h"

namespace {

// 2,000 3D objects (a course) and a canvas of 12 panels with 12 buttons each, one of them
// hidden, plus two pedals on top.
std::string scene_text() {
  std::ostringstream s;
  s << R"({"objects": [{"name": "Course", "children": [)";
  for (int i = 0; i < 2000; ++i)
    s << (i ? "," : "") << R"({"name": "B)" << i << R"(", "position": [0, 0, )" << i << "]}";
  s << R"(]}, {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)";
  for (int p = 0; p < 12; ++p) {
    s << (p ? "," : "") << R"({"name": "P)" << p << R"(", "active": )"
      << (p == 5 ? "false" : "true")
      << R"(, "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [)" << p * 100
      << R"(, 0], "size": [100, 600]}, "children": [)";
    for (int b = 0; b < 12; ++b)
      s << (b ? "," : "") << R"({"name": "Btn)" << b
        << R"(", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [0, )" << b * 50
        << R"(], "size": [100, 50]}, "components": [{"type": "Image"}, {"type": "Button"}],)"
        << R"( "children": [{"name": "Label", "components": [{"type": "Text", "text": "x"}]}]})";
    s << "]}";
  }
  s << R"(, {"name": "Gas", "rect": {"anchor": [1, 1], "pivot": [1, 1], "size": [150, 150]},)"
    << R"( "components": [{"type": "Image"}, {"type": "HoldButton"}]})"
    << R"(, {"name": "Wheel", "rect": {"anchor": [0, 1], "pivot": [0, 1], "size": [200, 200]},)"
    << R"( "components": [{"type": "Image"}, {"type": "SteeringWheel"}]}]}]})";
  return s.str();
}

std::unique_ptr<kb::Engine> make_engine() {
  register_all_types();
  kb::log::set_printing(false);
  auto e = std::make_unique<kb::Engine>(kb::Engine::Options{});
  install_all(*e);
  auto parsed = kb::parse_scene_text(".", scene_text(), "ui_bench.json");
  if (!parsed.error.empty() || !e->load_scene_data(*parsed.data, "UiBench").ok()) return nullptr;
  e->frame(1.0f / 60);
  return e;
}

// One hit test at the bottom right (the gas pedal, the last element drawn).
void BM_HitTest(benchmark::State& state) {
  auto engine = make_engine();
  if (!engine) return state.SkipWithError("scene did not load");
  kb::UiSystem& ui = engine->ui();
  for (auto _ : state) benchmark::DoNotOptimize(ui.hit({1200, 650}));
}
BENCHMARK(BM_HitTest);

// A hit test that falls through every element to the 3D view.
void BM_HitTestMiss(benchmark::State& state) {
  auto engine = make_engine();
  if (!engine) return state.SkipWithError("scene did not load");
  kb::UiSystem& ui = engine->ui();
  for (auto _ : state) benchmark::DoNotOptimize(ui.hit({1250, 300}));
}
BENCHMARK(BM_HitTestMiss);

// Routing of one frame's events while driving: the gas held and the wheel dragged.
void BM_RouteDriveFrame(benchmark::State& state) {
  auto engine = make_engine();
  if (!engine) return state.SkipWithError("scene did not load");
  kb::UiSystem& ui = engine->ui();
  kb::PointerEvent gas{kb::PointerEvent::Kind::Down, 1, {1200, 650}, {}};
  kb::PointerEvent wheel{kb::PointerEvent::Kind::Down, 2, {100, 620}, {}};
  ui.handle(gas);
  ui.handle(wheel);
  wheel.kind = kb::PointerEvent::Kind::Move;
  float x = 100;
  for (auto _ : state) {
    x = x > 200 ? 100 : x + 1;
    wheel.position = {x, 620};
    ui.handle(wheel);
  }
}
BENCHMARK(BM_RouteDriveFrame);

}  // namespace
