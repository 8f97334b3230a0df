// A frame's work follows what is live: the hook lists, the mixer's sound sources and the
// main view's fallback hold only enabled components on active objects, so thousands of
// inactive objects (level templates, hidden panels) cost a frame nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "TestEngine.h"
#include "engine/Probe.h"
#include "platform/engine/Camera.h"
#include "platform/render/AudioMixer.h"

using kbtest::Probe;
using kbtest::trace;

namespace {

// A live chase view, a playing source and a probe; then `inactive` hidden objects that
// carry every kind of component a frame could look at.
std::string scene(int inactive) {
  std::ostringstream s;
  s << R"({"assets": {"clips": {"Hum": {"synth": "engine", "frequency": 90, "duration": 0.5}}},
  "objects": [
    {"name": "View", "components": [{"type": "ChaseCamera"}]},
    {"name": "Radio", "components": [{"type": "AudioSource", "clip": "Hum", "loop": true,
                                      "play_on_awake": true}]},
    {"name": "Live", "components": [{"type": "Probe"}]},
    {"name": "Templates", "active": false, "children": [)";
  for (int i = 0; i < inactive; ++i)
    s << (i ? "," : "") << R"({"name": "T)" << i << R"(", "components": [
      {"type": "Probe"}, {"type": "Camera", "is_main": true}, {"type": "ChaseCamera"},
      {"type": "AudioSource", "clip": "Hum", "loop": true, "play_on_awake": true},
      {"type": "Animator", "keys": [{"time": 0}, {"time": 1, "position": [0, 1, 0]}]}]})";
  s << "]}]}";
  return s.str();
}

struct Visits {
  uint64_t count;
  std::string view;
  int voices;
};

Visits frame_with_mixer_and_view(int inactive) {
  kbtest::register_probes();
  kbtest::TestEngine t;
  EXPECT_EQ(t.load_text(scene(inactive)), "");
  t.step(3);
  kb::render::AudioMixer mixer;
  mixer.update(t.engine());
  kb::GameObject* view = kb::Camera::main_view();
  std::vector<float> out(256);
  mixer.render(out.data(), 128);
  return {t->visits(), view ? view->name() : "", mixer.voice_count()};
}

TEST(FrameVisits, ThousandsOfInactiveObjectsAddNothing) {
  Visits small = frame_with_mixer_and_view(0);
  Visits large = frame_with_mixer_and_view(3000);
  EXPECT_EQ(small.view, "View");
  EXPECT_EQ(small.voices, 1);
  EXPECT_EQ(large.view, "View");
  EXPECT_EQ(large.voices, 1);
  EXPECT_GT(small.count, 0u);
  EXPECT_EQ(large.count, small.count);
}

struct Lists : ::testing::Test {
  Lists() {
    kbtest::register_probes();
    trace().clear();
  }
  std::vector<std::string> updates() {
    std::vector<std::string> out;
    for (const char* n : {"A", "B", "C", "D"}) t.get<Probe>(n)->updates = 0;
    trace().clear();
    t.step();
    for (auto& line : trace())
      if (line.ends_with(":update")) out.push_back(line.substr(0, line.find(':')));
    return out;
  }
  kbtest::TestEngine t;
};

// Components that leave the lists and come back keep their place: execution order, then
// file order; one switched off and on within a frame never misses an update.
TEST_F(Lists, ComponentsComingBackKeepTheirOrder) {
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe"}]},
    {"name": "B", "components": [{"type": "Probe"}]},
    {"name": "C", "components": [{"type": "EarlyProbe"}]},
    {"name": "D", "components": [{"type": "Probe"}]}]})"),
            "");
  EXPECT_EQ(updates(), (std::vector<std::string>{"C", "A", "B", "D"}));
  t.find("B")->set_active(false);
  t.get<Probe>("C")->set_enabled(false);
  EXPECT_EQ(updates(), (std::vector<std::string>{"A", "D"}));
  t.find("B")->set_active(true);
  t.get<Probe>("C")->set_enabled(true);
  EXPECT_EQ(updates(), (std::vector<std::string>{"C", "A", "B", "D"}));
  t.find("A")->set_active(false);
  t.find("A")->set_active(true);
  EXPECT_EQ(updates(), (std::vector<std::string>{"C", "A", "B", "D"}));
}

}  // namespace
