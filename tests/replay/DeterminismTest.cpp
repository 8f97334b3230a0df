// What feeds a frame from outside it reaches a replay in the same frame: a background
// load's worker as frames saw it, the machine's network, the start clock.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "TestEngine.h"
#include "app/ContentHash.h"
#include "app/GameSession.h"
#include "app/KerbsideProcess.h"
#include "app/RegisterAll.h"
#include "app/Replay.h"
#include "app/SessionOps.h"
#include "platform/engine/Application.h"

namespace {

using namespace kb;
using namespace kb::app;

// Starts a background load of "Big" and writes what this frame sees of it into its
// object's position, so the state hash follows the progress frame by frame.
class LoadProbe : public Component {
  KB_COMPONENT(LoadProbe)
 public:
  // Exposing Begin by name lets the test start the load through a "call" operation instead of a
  // direct C++ call.
  void describe(Describer& d) override { d.method("Begin", &LoadProbe::Begin); }
  void Begin() { load_ = engine().load_scene_async("Big"); }
  void update() override {
    // Until Begin has run, load_ is null and the object keeps its position. After that, x is
    // whatever progress this frame sees, so a replay that sees other progress in a frame ends that
    // frame in another state.
    if (load_) game_object().set_local_position({load_->progress(), 0, 0});
  }

 private:
  std::shared_ptr<AsyncSceneLoad> load_;
};

// A content folder of two scenes: "Start" with the probe, and "Big", slow to parse.
struct Content {
  kbtest::TempDir dir;
  Content() {
    std::filesystem::create_directories(dir.path / "scenes");
    std::ofstream(dir.path / "settings.json") << "{}";
    std::ofstream(dir.path / "scenes" / "index.json") << R"({"build": ["Start", "Big"]})";
    std::ofstream(dir.path / "scenes" / "Start.json")
        << R"({"objects": [{"name": "Loader", "components": [{"type": "LoadProbe"}]}]})";
    std::ofstream big(dir.path / "scenes" / "Big.json");
    big << R"({"objects": [)";
    // Each of the 4000 blocks has one child, so the scene holds 8000 objects. The comma goes
    // before every entry but the first, which keeps the JSON valid.
    for (int i = 0; i < 4000; ++i)
      big << (i ? "," : "") << R"({"name": "Block)" << i << R"(", "position": [)" << i
          << R"(, 0, 1],
               "children": [{"name": "Top", "position": [0, 1, 0]}]})";
    big << "]}";
  }
  std::string hash() const {
    std::string error;
    return content_hash(dir.path, error);
  }
};

// Each test calls this, in whatever order they run; the static initialiser adds LoadProbe only on
// the first call in the process.
void register_probe() {
  register_all_types();
  static bool done = [] {
    TypeRegistry::add<LoadProbe>();
    return true;
  }();
  (void)done;
}

TEST(Determinism, ABackgroundLoadSeenAsItWentReplaysFrameForFrame) {
  register_probe();
  log::set_printing(false);
  Content content;
  // The recording goes in a folder of its own, so writing it leaves the hashed content folder
  // unchanged.
  kbtest::TempDir out;
  std::string file = (out.path / "load.kbrec").string();
  uint64_t activated = 0;
  {
    // The block ends the recording session and its engine before the replay creates its own.
    GameSetup setup;
    setup.content_dir = content.dir.path;
    setup.load_timing = LoadTiming::Live;  // as in a window
    auto engine = make_game_engine(setup, read_build_index(content.dir.path));
    SessionLog log(*engine, take_start_conditions(*engine, "Start", content.hash()));
    ASSERT_EQ(engine->load_scene_now("Start"), "");
    ASSERT_EQ(log.start_recording(file, 1), "");
    // Begin has to go through the session operation: the replay below only steps frames, so the
    // recording is its one source for the call that starts the load.
    run_session_op(
        {{"op", "call"}, {"path", "Loader"}, {"component", "LoadProbe"}, {"method", "Begin"}});
    // The short sleep gives the worker real time between frames. The limit of 2000 frames keeps a
    // stuck load from hanging the test, and the assertion after the loop reports it.
    for (int i = 0; i < 2000 && engine->active_scene()->name() != "Big"; ++i) {
      engine->frame(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_EQ(engine->active_scene()->name(), "Big");
    activated = engine->frame_count();
    engine->frame(1.0f / 60);
    EXPECT_EQ(log.stop_recording().error, "");
  }
  std::string text = kbtest::read_text(file);
  EXPECT_NE(text.find("\na 1 "), std::string::npos) << "the finished worker is in the recording";

  std::string error;
  auto replay = Replay::open(file, content.dir.path, error);
  ASSERT_TRUE(replay) << error;
  auto engine = replay->start(error);
  ASSERT_EQ(error, "");
  uint64_t replay_activated = 0;
  // Zero means "not seen yet", so only the first frame with "Big" active is kept.
  while (replay->next_frame())
    if (!replay_activated && engine->active_scene()->name() == "Big")
      replay_activated = engine->frame_count();
  EXPECT_FALSE(replay->difference()) << replay->summary();
  EXPECT_TRUE(replay->complete()) << replay->summary();
  // The replay has to switch scenes in the recorded frame, however fast its own load runs.
  EXPECT_EQ(replay_activated, activated);
}

TEST(Determinism, HeadlessRunsSeeABackgroundLoadFinishedAtTheNextFrame) {
  register_probe();
  Content content;
  // load_timing keeps its default here, unlike the recording test, and one frame is enough without
  // any sleep.
  GameSetup setup;
  setup.content_dir = content.dir.path;
  auto engine = make_game_engine(setup, read_build_index(content.dir.path));
  ASSERT_EQ(engine->load_scene_now("Start"), "");
  auto load = engine->load_scene_async("Big");
  EXPECT_FLOAT_EQ(load->progress(), 0);  // this frame saw no worker yet
  engine->frame(1.0f / 60);
  EXPECT_TRUE(load->done());
  EXPECT_EQ(engine->active_scene()->name(), "Big");
}

TEST(Determinism, AReplaySeesTheRecordedNetworkSamplesAndStartClock) {
  register_probe();
  Content content;
  rec::Header h;
  h.start.content = content.hash();
  h.start.scene = "Start";
  h.start.machine_reachable = true;
  h.start.wall_clock = 1.7e9;
  h.start.utc_offset = -5 * 3600;
  kbtest::TempDir out;
  std::string file = (out.path / "net.kbrec").string();
  // A recording written by hand: the network starts reachable in the header and is lost between
  // the two frames, so frame 1 must still see it and frame 2 must not.
  std::ofstream(file) << rec::header_text(h) << "f 1 0.1\n"
                      << rec::net_line(false) << "f 2 0.015\n"
                      << rec::end_line(2);

  std::string error;
  auto replay = Replay::open(file, content.dir.path, error);
  ASSERT_TRUE(replay) << error;
  auto engine = replay->start(error);
  ASSERT_TRUE(replay->next_frame());
  EXPECT_TRUE(engine->app().network_reachable());
  EXPECT_EQ(engine->unscaled_delta_time(), 0.1f);
  // The clock runs on from the recorded start by game time: after the first frame of 0.1 s it
  // reads about 1.7e9 + 0.1, whatever the machine's own clock says.
  EXPECT_DOUBLE_EQ(engine->wall_clock(), 1.7e9 + engine->unscaled_time());
  EXPECT_EQ(engine->utc_offset(), -5 * 3600);
  ASSERT_TRUE(replay->next_frame());
  EXPECT_EQ(engine->frame_count(), 2u);
  EXPECT_FALSE(engine->app().network_reachable());
  EXPECT_FALSE(replay->next_frame());
  EXPECT_TRUE(replay->complete());
}

}  // namespace
