/*
 * Loads scenes from the test content directory and checks when a switch happens, what survives it
 * and how failures are reported. load_scene() merely files a request; the next step() carries it
 * out, and last_requested() then tells whether it failed. A failed request leaves the current
 * scene in place. t.load() is the direct route, returning an error text that is empty on success.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Probe.h"
#include "TestEngine.h"

using kbtest::Probe;

namespace {

kb::Engine::Options test_options() {
  kb::Engine::Options o;
  o.content_dir = kbtest::test_content();
  return o;
}

struct Scenes : ::testing::Test {
  // The engine member is built first, then the probe types are registered, still ahead of any load
  // a test makes.
  Scenes() : t(test_options()) { kbtest::register_probes(); }
  kbtest::TestEngine t;
};

TEST_F(Scenes, LoadAskedInAHandlerTakesEffectOnTheNextFrame) {
  // The name is matched without regard to case: "first" loads the scene called "First".
  ASSERT_EQ(t.load("first"), "");
  EXPECT_EQ(t->active_scene()->name(), "First");
  t->call_method(t.get<Probe>("Runner"), "LoadNext");
  EXPECT_EQ(t->active_scene()->name(), "First");  // the rest of this frame still runs here
  // Checked with ASSERT because the next line dereferences it.
  ASSERT_TRUE(t->last_requested());
  EXPECT_EQ(t->last_requested()->name, "2nd");
  t.step();
  EXPECT_EQ(t->active_scene()->name(), "Second");
  EXPECT_EQ(t->active_scene()->build_index(), 1);
  EXPECT_EQ(t.find("Runner"), nullptr);
  EXPECT_NE(t.find("Arrived"), nullptr);
}

TEST_F(Scenes, UnknownNameIsAnErrorAndTheSceneStays) {
  ASSERT_EQ(t.load("First"), "");
  t->load_scene("LevelSelection");
  t.step();
  EXPECT_EQ(t->active_scene()->name(), "First");
  EXPECT_TRUE(t->last_requested()->failed);
  EXPECT_TRUE(kbtest::TestEngine::logged(
      "Scene 'LevelSelection' couldn't be loaded because it is not in the build list"));
}

TEST_F(Scenes, BadSceneFileNeverReplacesTheCurrentOne) {
  ASSERT_EQ(t.load("First"), "");
  // Drops the lines that loading "First" recorded, leaving what the failed load adds.
  kbtest::trace().clear();
  t->load_scene("Broken");
  t.step();
  EXPECT_EQ(t->active_scene()->name(), "First");
  EXPECT_NE(t.find("Runner"), nullptr);
  EXPECT_TRUE(t->last_requested()->failed);
  // The half-built objects of the bad file ran no handler.
  for (auto& line : kbtest::trace()) EXPECT_EQ(line.rfind("X:", 0), std::string::npos) << line;
}

TEST_F(Scenes, KeptObjectsAndTheirDelayedCallsSurviveLoads) {
  ASSERT_EQ(t.load("First"), "");
  kb::GameObject* keeper = t.find("Keeper");
  t->keep_across_loads(keeper);
  Probe* p = keeper->get_component<Probe>();
  // The delay is still pending when the scene changes, so the single ping counted below must have
  // fired after the switch, on the same object.
  p->invoke("Ping", 0.5f);
  t->load_scene("Second");
  t.run(1);
  EXPECT_EQ(t->active_scene()->name(), "Second");
  EXPECT_EQ(t.find("Keeper"), keeper);
  EXPECT_EQ(p->pings, 1);
  EXPECT_EQ(p->label, "kept");
}

TEST_F(Scenes, PrefabIncludesAreRelativeToTheirRoot) {
  ASSERT_EQ(t.load("Second"), "");
  kb::GameObject* a = t.find("WidgetA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->world_position(), (kb::Vec3{1, 2, 3}));
  Probe* pa = a->get_component<Probe>();
  EXPECT_EQ(pa->number, 7);
  EXPECT_EQ(pa->target.get(), t.find("WidgetA/Knob"));
  EXPECT_EQ(pa->peer.get(), t.get<Probe>("WidgetA/Knob"));
  EXPECT_EQ(t.get<Probe>("WidgetA/Knob")->target.get(), a);
  // WidgetA has 7 and WidgetB keeps the default 0, so a value given to one copy doesn't leak into
  // the other.
  EXPECT_EQ(t.get<Probe>("WidgetB")->number, 0);
  EXPECT_EQ(t.get<Probe>("WidgetB")->target.get(), t.find("WidgetB/Knob"));
  // A leading "/" names an object from the scene roots, outside the prefab.
  EXPECT_EQ(t.get<Probe>("WidgetB")->peer.get(), t.get<Probe>("Arrived"));
  ASSERT_TRUE(pa->mat);
  EXPECT_EQ(pa->mat->name(), "WidgetPaint");
  // The asset is shared: one material for both copies of the prefab.
  EXPECT_EQ(pa->mat.get(), t.get<Probe>("WidgetB")->mat.get());
}

TEST_F(Scenes, BackgroundLoadParsesOnAWorkerAndWaitsForActivation) {
  ASSERT_EQ(t.load("First"), "");
  auto op = t.start_held_load("Second", 200);
  // Progress stops at 0.9 while activation is held back, and further steps don't move it; 1.0 is
  // reached with the switch itself.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  t.step(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->done());
  EXPECT_EQ(t->active_scene()->name(), "First");
  EXPECT_NE(op->worker_id(), std::this_thread::get_id());
  op->set_allow_activation(true);
  t.step();
  EXPECT_TRUE(op->done());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(t->active_scene()->name(), "Second");
}

TEST_F(Scenes, LoadByBuildIndex) {
  ASSERT_EQ(t.load("Second"), "");
  t->load_scene(0);
  t.step();
  EXPECT_EQ(t->active_scene()->name(), "First");
  // No scene has this index, so the request fails and "First" stays, just as with an unknown name.
  t->load_scene(9);
  t.step();
  EXPECT_EQ(t->active_scene()->name(), "First");
  EXPECT_TRUE(t->last_requested()->failed);
}

}  // namespace
