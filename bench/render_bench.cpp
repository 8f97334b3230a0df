// Frame cost of the game in a window at 1280 x 720 under this machine's software GL:
// one engine frame, then its picture (mirror camera, world, shadows, UI), waited for.
// Counters: draw calls, mesh instances, UI quads and world views per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "GameplayRig.h"
#include "platform/render/Offscreen.h"

namespace {

// Times an engine frame together with its rendered picture, for a generated level and for the
// content's GamePlay scene. Both benchmarks first ask offscreen() for the one GL target shared by
// the whole process, then build a fresh engine, load a scene and hand it to frames(). That
// function warms up, times update, render and finish as one unit, and publishes the renderer's
// statistics as counters. level_scene() writes the generated level as JSON, with the barrier count
// as its only variable.
const std::filesystem::path kContent = rig::content();

// A level as the game builds one: a long ground with a road, two rows of barriers,
// cones, lifters and a finish arch; the car with its wheels; a chase view and a rear-view
// mirror; the driving HUD.
std::string level_scene(int barriers) {
  std::ostringstream s;
  // The text refers to things by name: renderers to materials, materials to textures, so a renamed
  // asset must be changed in the loops below too. This literal ends inside the children array of
  // "Level", which stays open until the finish arch has been written.
  s << R"({"assets": {
    "textures": {"Grass": {"generator": "noise", "color_a": [0.25, 0.5, 0.2], "color_b": [0.3, 0.62, 0.25], "scale": 8},
                 "Road": {"generator": "stripes", "color_a": [0.3, 0.3, 0.32], "color_b": [0.34, 0.34, 0.36], "scale": 4},
                 "Stripe": {"generator": "checker", "color_a": [1, 1, 1], "color_b": [0.85, 0.1, 0.1], "scale": 2}},
    "materials": {"Ground": {"color": [1, 1, 1, 1], "texture": "Grass", "texture_scale": [40, 200]},
                  "Road": {"color": [1, 1, 1, 1], "texture": "Road", "texture_scale": [2, 100]},
                  "Barrier": {"color": [1, 1, 1, 1], "texture": "Stripe", "texture_scale": [4, 1]},
                  "Cone": {"color": [1, 0.45, 0.05, 1]},
                  "Lift": {"color": [0.3, 0.5, 0.9, 1]},
                  "Body": {"color": [0.8, 0.1, 0.1, 1]},
                  "Glass": {"color": [0.2, 0.25, 0.3, 1]},
                  "Tyre": {"color": [0.08, 0.08, 0.08, 1]},
                  "Arch": {"color": [1, 0.85, 0.1, 1], "emission": 0.2}}},
    "objects": [
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Ground", "position": [0, 0, 450], "scale": [300, 1, 1200],
     "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "Ground", "receive_shadow": true}]},
    {"name": "Road", "position": [0, 0.01, 450], "scale": [12, 1, 1000],
     "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "Road", "receive_shadow": true}]},
    {"name": "Level", "children": [)";
  bool first = true;
  // Writes the comma before every child of "Level" but the first. The flag is shared by all the
  // loops, so the JSON stays valid even with 0 barriers, when the first cone becomes the first
  // child.
  auto sep = [&] {
    if (!first) s << ",";
    first = false;
  };
  for (int i = 0; i < barriers; ++i) {
    sep();
    // Odd barriers stand on the right and even ones on the left. The integer division gives each
    // pair one z: barriers 4 and 5 both stand at z = 8, and 200 barriers reach z = 396.
    float x = (i % 2 ? 6.5f : -6.5f), z = (i / 2) * 4.0f;
    s << R"({"name": "Barrier)" << i << R"(", "tag": "Barrier", "position": [)" << x << ", 0.5, "
      << z
      << R"(], "scale": [0.5, 1, 3.6], "components": [{"type": "MeshRenderer", "material": "Barrier"}]})";
  }
  // Cones cycle through five lanes from x = -4.4 to 4.4, one every 6 units: cone 7 stands at x =
  // 0, z = 72.
  for (int i = 0; i < 60; ++i) {
    sep();
    s << R"({"name": "Cone)" << i << R"(", "tag": "fail", "position": [)" << ((i % 5) - 2) * 2.2f
      << ", 0.35, " << 30 + i * 6
      << R"(], "scale": [0.5, 0.7, 0.5], "components": [{"type": "MeshRenderer", "mesh": "cone", "material": "Cone"}]})";
  }
  // Lifters stand every 50 units from z = 60 to z = 410.
  for (int i = 0; i < 8; ++i) {
    sep();
    s << R"({"name": "Lifter)" << i << R"(", "tag": "Lifter", "position": [0, 0.1, )" << 60 + i * 50
      << R"(], "scale": [5, 0.2, 6], "components": [{"type": "MeshRenderer", "material": "Lift"}, {"type": "Animator", "enabled": false}]})";
  }
  sep();
  // Closes "Level" after the arch, then adds the car, main camera and HUD. The HUD's mirror image
  // names its camera by the path "Car/MirrorCam", and BM_LevelFrame looks up "Car" and "Main
  // Camera", so these names have to change together.
  s << R"({"name": "Finish", "position": [0, 0, 440], "children": [
      {"name": "L", "position": [-7, 3, 0], "scale": [0.6, 6, 0.6], "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": "Arch"}]},
      {"name": "R", "position": [7, 3, 0], "scale": [0.6, 6, 0.6], "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": "Arch"}]},
      {"name": "Top", "position": [0, 6, 0], "scale": [14.6, 0.8, 0.6], "components": [{"type": "MeshRenderer", "material": "Arch"}]}]}
    ]},
    {"name": "Car", "position": [0, 0.55, 0], "children": [
      {"name": "Body", "scale": [1.8, 0.6, 4.2], "components": [{"type": "MeshRenderer", "material": "Body"}]},
      {"name": "Cabin", "position": [0, 0.5, -0.3], "scale": [1.5, 0.5, 2], "components": [{"type": "MeshRenderer", "material": "Glass"}]},
      {"name": "WheelFL", "position": [-0.85, -0.2, 1.3], "scale": [0.3, 0.7, 0.7], "components": [{"type": "MeshRenderer", "mesh": "wheel", "material": "Tyre"}]},
      {"name": "WheelFR", "position": [0.85, -0.2, 1.3], "scale": [0.3, 0.7, 0.7], "components": [{"type": "MeshRenderer", "mesh": "wheel", "material": "Tyre"}]},
      {"name": "WheelRL", "position": [-0.85, -0.2, -1.3], "scale": [0.3, 0.7, 0.7], "components": [{"type": "MeshRenderer", "mesh": "wheel", "material": "Tyre"}]},
      {"name": "WheelRR", "position": [0.85, -0.2, -1.3], "scale": [0.3, 0.7, 0.7], "components": [{"type": "MeshRenderer", "mesh": "wheel", "material": "Tyre"}]},
      {"name": "MirrorCam", "position": [0, 1.2, -0.5], "rotation": [5, 180, 0],
       "components": [{"type": "Camera", "render_to_texture": true, "texture_size": [512, 160], "mirror": true, "far": 300}]}]},
    {"name": "Main Camera", "position": [0, 3.2, -7], "rotation": [12, 0, 0],
     "components": [{"type": "Camera", "is_main": true}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "TopBar", "rect": {"anchor_min": [0, 0], "anchor_max": [1, 0], "pivot": [0.5, 0], "size": [0, 70]},
       "components": [{"type": "Image", "color": [0, 0, 0, 0.45]}], "children": [
        {"name": "Level", "rect": {"anchor": [0, 0.5], "pivot": [0, 0.5], "position": [20, 0], "size": [260, 60]},
         "components": [{"type": "Text", "text": "Level 12", "font_size": 34, "alignment": 0}]},
        {"name": "Timer", "rect": {"anchor": [0.5, 0.5], "size": [300, 60]},
         "components": [{"type": "Text", "text": "02:47", "font_size": 44, "bold": true}]},
        {"name": "Hits", "rect": {"anchor": [1, 0.5], "pivot": [1, 0.5], "position": [-120, 0], "size": [200, 60]},
         "components": [{"type": "Text", "text": "Chances: 2", "font_size": 30, "alignment": 2}]},
        {"name": "Pause", "rect": {"anchor": [1, 0.5], "pivot": [1, 0.5], "position": [-20, 0], "size": [60, 60]},
         "components": [{"type": "Image", "color": [1, 1, 1, 0.9]}, {"type": "Button"}]}]},
      {"name": "Mirror", "rect": {"anchor": [0.5, 0], "pivot": [0.5, 0], "position": [0, 80], "size": [420, 130]},
       "components": [{"type": "Image", "camera_feed": "Car/MirrorCam"}]},
      {"name": "Left", "rect": {"anchor": [0, 1], "pivot": [0, 1], "position": [30, -30], "size": [150, 150]},
       "components": [{"type": "Image", "color": [1, 1, 1, 0.6]}, {"type": "HoldButton"}]},
      {"name": "Right", "rect": {"anchor": [0, 1], "pivot": [0, 1], "position": [200, -30], "size": [150, 150]},
       "components": [{"type": "Image", "color": [1, 1, 1, 0.6]}, {"type": "HoldButton"}]},
      {"name": "Brake", "rect": {"anchor": [1, 1], "pivot": [1, 1], "position": [-200, -30], "size": [130, 170]},
       "components": [{"type": "Image", "color": [0.9, 0.2, 0.2, 0.7]}, {"type": "HoldButton"}]},
      {"name": "Gas", "rect": {"anchor": [1, 1], "pivot": [1, 1], "position": [-30, -30], "size": [130, 200]},
       "components": [{"type": "Image", "color": [0.2, 0.9, 0.2, 0.7]}, {"type": "HoldButton"}]},
      {"name": "GearUp", "rect": {"anchor": [1, 0.5], "pivot": [1, 0.5], "position": [-30, 0], "size": [90, 70]},
       "components": [{"type": "Image", "color": [0.2, 0.2, 0.25, 0.8]}, {"type": "Button"}], "children": [
        {"name": "Label", "rect": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
         "components": [{"type": "Text", "text": "D", "font_size": 40, "bold": true}]}]}
    ]}
  ]})";
  return s.str();
}

struct Rig {
  std::unique_ptr<kb::Engine> engine;
  kb::render::Offscreen* offscreen = nullptr;
};

// Opens the GL target on the first call and returns the same pointer afterwards. A failure is
// remembered as null and not tried again, so callers must check the result. The object is never
// deleted once open and lives until the process ends.
kb::render::Offscreen* offscreen() {
  static kb::render::Offscreen* o = [] {
    // Set before open() so that SDL sees them when it picks its drivers. The final 0 keeps a value
    // already in the environment, which lets a run choose another driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto* off = new kb::render::Offscreen();
    std::string e = off->open(kContent);
    if (!e.empty()) {
      delete off;
      // The cast gives both returns of the lambda the same type; a plain nullptr would break its
      // return type deduction.
      return static_cast<kb::render::Offscreen*>(nullptr);
    }
    return off;
  }();
  return o;
}

// Needs an open offscreen(), which is not checked again here. car and cam may each be null, and
// then that object is left where the scene puts it.
void frames(benchmark::State& state, kb::Engine& engine, kb::GameObject* car, kb::GameObject* cam) {
  kb::render::Offscreen* off = offscreen();
  for (int i = 0; i < 10; ++i) {  // warm: textures made, buffers sized
    engine.frame(1.0f / 60);
    off->render(engine);
  }
  // Waits for the warm-up pictures, so their remaining work is not charged to the first timed
  // iteration.
  off->finish();
  // Distance up the road: 0.4 a frame is 24 units a second at 60 frames. It returns to 0 once past
  // 400, short of the arch at 440.
  float z = 0;
  for (auto _ : state) {
    // The car drives up the road with the view behind it.
    z = z > 400 ? 0 : z + 0.4f;
    // Heights and the offset of 7 repeat the starting positions in level_scene(), so the view
    // stays at a fixed distance behind the car.
    if (car) car->set_local_position({0, 0.55f, z});
    if (cam) cam->set_local_position({0, 3.2f, z - 7});
    engine.frame(1.0f / 60);
    off->render(engine);
    // Without this wait the loop could time only the handing over of GL commands, not the drawing
    // itself.
    off->finish();
  }
  // KB_BENCH_SHOT=file.png keeps the last picture, to look at what was measured.
  if (const char* shot = std::getenv("KB_BENCH_SHOT")) kb::render::write_png(shot, off->read());
  // Read once after the loop, not averaged, so where the view moves the counts can depend on where
  // the last iteration left it.
  const auto& s = off->renderer().stats();
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["instances"] = s.instances;
  state.counters["ui_quads"] = s.ui_quads;
  state.counters["views"] = s.views;
}

void BM_LevelFrame(benchmark::State& state) {
  if (!offscreen()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  auto engine = rig::make_engine();
  kb::ParseResult r =
      kb::parse_scene_text(kContent, level_scene(int(state.range(0))), "Bench.json");
  if (!r.error.empty() || !engine->load_scene_data(*r.data, "Bench").ok()) {
    state.SkipWithError("bench scene does not load");
    return;
  }
  // An object that is not found comes through as null and is simply not moved.
  frames(state, *engine, engine->find("Car"), engine->find("Main Camera"));
}
// The argument is the number of barriers. Wall-clock time is used because CPU time would leave out
// time spent waiting for the picture.
BENCHMARK(BM_LevelFrame)->Arg(200)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game's own gameplay scene, when the content has it.
void BM_GameplaySceneFrame(benchmark::State& state) {
  if (!offscreen()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  auto engine = rig::make_engine();
  // The file test comes first, so no load is attempted when the content lacks the scene.
  if (!std::filesystem::exists(kContent / "scenes" / "GamePlay.json") ||
      !engine->load_scene_now("GamePlay").ok()) {
    state.SkipWithError("no GamePlay scene in the content");
    return;
  }
  // With two nulls nothing is moved from here, and the camera and car are left to the scene's own
  // components.
  frames(state, *engine, nullptr, nullptr);
}
BENCHMARK(BM_GameplaySceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
