// The loading screen: a real background load of the scene it names, the bar tweened up to
// the load's progress and never past it, the switch only after whole bar steps, and a
// scene that does not exist logged while the screen stays.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FrontFixture.h"
#include "frontend/Loading.h"
#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

using fronttest::Front;

namespace {

// A loading screen for `scene` ("" leaves the setting at its default).
std::string loading_scene(const std::string& scene) {
  std::string field = scene.empty() ? "" : ", \"sceneToLoad\": \"" + scene + "\"";
  return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"},
      {"type": "Loading", "fillImag": "Canvas/Bar")" +
         field + R"(}], "children": [
      {"name": "Bar", "rect": {"anchor": [0.5, 0.5], "size": [600, 20]},
       "components": [{"type": "Image", "fill_method": 1, "fill_amount": 0}]}]}]})";
}

float bar(Front& f, const char* path = "Canvas/Bar") {
  return f.t.get<kb::Image>(path)->fill_amount;
}

TEST(Loading, TheGameplaySceneLoadsBehindABarThatNeverRunsAheadOrBack) {
  Front f;
  f.t->set_time_scale(0);  // as a paused scene would leave it
  ASSERT_EQ(f.t.load("Loading"), "");
  double start = f.t->unscaled_time();
  f.t.step();
  EXPECT_EQ(f.t->time_scale(), 1.0f);
  std::shared_ptr<kb::AsyncSceneLoad> load = f.t->current_async_load();
  ASSERT_TRUE(load);
  EXPECT_EQ(load->scene(), "GamePlay") << "\"Game_Play\" names the gameplay scene";
  float last = 0;
  double switched = -1;
  // Headless frames run faster than the clock; paced a little, the worker thread that parses
  // the level keeps up as it would under real frames.
  while (f.t->unscaled_time() - start < 60) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    float p = load->progress();
    float fill = bar(f, "Canvas/Bar/Fill");
    // 0.9 is a load that is done and held back: the last stretch of bar fills from there.
    if (p < 0.9f) {
      ASSERT_LE(fill, p + 1e-6f) << "the bar is never ahead of the load";
    }
    ASSERT_GE(fill, last) << "the bar never goes back";
    last = fill;
    if (fill < 1.0f) {
      ASSERT_FALSE(load->allow_activation());
    }
    f.t.step();
    if (f.scene() == "GamePlay") {
      switched = f.t->unscaled_time() - start;
      break;
    }
  }
  ASSERT_GT(switched, 0) << "the level came in";
  EXPECT_EQ(last, 1.0f) << "the bar was full before the switch";
  // The load cannot be ready at the very first step, so the switch comes at the end of a
  // 1.5 s round (1 s of bar and 0.5 s of wait) and a last second of bar: 2.5 s, 4 s, ...
  EXPECT_GE(switched, 2.5);
  double rounds = (switched - 1.0) / 1.5;
  EXPECT_NEAR(rounds, std::round(rounds), 0.05) << "at " << switched << " s";
}

TEST(Loading, ALoadThatIsDoneFillsTheBarInOneSecondThenSwitches) {
  Front f;
  ASSERT_EQ(f.t.load_text(loading_scene("DriverTest"), "Loading"), "");
  f.t.step();
  std::shared_ptr<kb::AsyncSceneLoad> load = f.t->current_async_load();
  // Frames see the worker at their start: step until one has seen it done.
  for (int i = 0; i < 500 && load->progress() < 0.9f; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    f.t.step();
  }
  ASSERT_GE(load->progress(), 0.9f);
  // Start the bar over at a step that finds the load done.
  auto* screen = f.t.get<Loading>("Canvas");
  kb::tween::clear();
  screen->cancel_invoke();
  screen->_Loading();
  f.t.run(0.98);
  EXPECT_EQ(f.scene(), "Loading") << "shown for at least the second of bar";
  EXPECT_FALSE(load->allow_activation());
  f.t.run(0.05);
  EXPECT_EQ(f.scene(), "DriverTest");
}

TEST(Loading, ASceneThatDoesNotExistIsLoggedAndTheScreenStays) {
  Front f;
  ASSERT_EQ(f.t.load_text(loading_scene("Nowhere"), "Loading"), "");
  f.t.step();
  EXPECT_TRUE(kbtest::TestEngine::logged(
      "Scene 'Nowhere' couldn't be loaded because it is not in the build list"));
  f.t.run(10);
  EXPECT_EQ(f.scene(), "Loading");
  EXPECT_EQ(bar(f), 0.0f);
  EXPECT_EQ(kb::tween::running_count(), 0u) << "no bar step waits on a load that never comes";
}

TEST(Loading, WithoutASettingTheGameplaySceneIsLoaded) {
  Front f;
  ASSERT_EQ(f.t.load_text(loading_scene(""), "Loading"), "");
  f.t.step();
  EXPECT_EQ(f.t.get<Loading>("Canvas")->sceneToLoad, "Game_Play");
  ASSERT_TRUE(f.t->current_async_load());
  EXPECT_EQ(f.t->current_async_load()->scene(), "GamePlay");
}

}  // namespace
