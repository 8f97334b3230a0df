/*
 * Checks the order in which component handlers run, and what becomes of references, template
 * copies, routines and poses as objects change. Most tests load a small scene from JSON text,
 * advance it with step() or run(), and compare the entries that Probe handlers add to the shared
 * trace with an exact list. The contract tests work differently: they expect a child process to
 * die with a given message, and are skipped where KB_ASSERTS is off.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "Probe.h"
#include "TestEngine.h"
#include "platform/engine/Assert.h"

using kbtest::Probe;
using kbtest::trace;

namespace {

struct Lifecycle : ::testing::Test {
  Lifecycle() {
    kbtest::register_probes();
    // The trace is shared between tests, and entries left from an earlier one would break the
    // exact comparisons.
    trace().clear();
  }
  kbtest::TestEngine t;
};

// A comes before B while loading because the file lists it first, yet B starts and updates first
// because its type is EarlyProbe. C is inactive and gets no handler at all; D is awoken but, being
// disabled, is neither started nor updated.
TEST_F(Lifecycle, CreationThenStartsByExecutionOrderThenFileOrder) {
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe"}]},
    {"name": "B", "components": [{"type": "EarlyProbe"}]},
    {"name": "C", "active": false, "components": [{"type": "Probe"}]},
    {"name": "D", "components": [{"type": "Probe", "enabled": false}]}
  ]})"),
            "");
  // Creation runs at load; a disabled component is awoken but not enabled.
  EXPECT_EQ(trace(),
            (std::vector<std::string>{"A:awake", "A:enable", "B:awake", "B:enable", "D:awake"}));
  trace().clear();
  t.step();
  EXPECT_EQ(trace(), (std::vector<std::string>{"B:start", "A:start", "B:update", "A:update"}));
}

TEST_F(Lifecycle, ActivatedObjectStartsBeforeItsFirstUpdate) {
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "C", "active": false, "components": [{"type": "Probe"}]}]})"),
            "");
  t.step();
  EXPECT_TRUE(trace().empty());
  // Activation runs awake and enable inside this call, before any frame. Start waits for the next
  // step, where it precedes the first update.
  t.find("C")->set_active(true);
  EXPECT_EQ(trace(), (std::vector<std::string>{"C:awake", "C:enable"}));
  t.step();
  EXPECT_EQ(trace(), (std::vector<std::string>{"C:awake", "C:enable", "C:start", "C:update"}));
  t.find("C")->set_active(false);
  EXPECT_EQ(trace().back(), "C:disable");
}

TEST_F(Lifecycle, RefReadsEmptyOnceTargetIsDestroyed) {
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "target": "B", "peer": "B"}]},
    {"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "Inner"}]}]})"),
            "");
  Probe* a = t.get<Probe>("A");
  ASSERT_TRUE(a->target);
  ASSERT_TRUE(a->peer);
  // Inner has no component, so its destruction leaves no trace entry; this reference is what shows
  // that it went with its parent.
  kb::Ref<kb::GameObject> inner(t.find("B/Inner"));
  t.engine().destroy(t.find("B"));
  // Empty at once, not at the end of the frame; children go too.
  EXPECT_FALSE(a->target);
  EXPECT_FALSE(a->peer);
  EXPECT_FALSE(inner);
  EXPECT_EQ(t.find("B"), nullptr);
  EXPECT_EQ(trace(), (std::vector<std::string>{"A:awake", "A:enable", "B:awake", "B:enable",
                                               "B:disable", "B:destroy"}));
  t.step();
  EXPECT_FALSE(a->target);
}

// A reference to something inside the copied subtree must point at its counterpart in the copy, or
// the clone would act on the template's own children. The template sits under an inactive parent
// and stays idle, while the copy becomes a root object and so is active.
TEST_F(Lifecycle, TemplateCopyRemapsReferencesIntoTheCopy) {
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "Outside"},
    {"name": "Templates", "active": false, "children": [
      {"name": "Level", "position": [5, 0, 0], "components": [
        {"type": "Probe", "target": "Templates/Level/Start", "peer": "Templates/Level/Start",
         "items": ["Templates/Level/Start", "Outside"], "number": 4}],
       "children": [{"name": "Start", "components": [{"type": "Probe"}]}]}]}]})"),
            "");
  kb::GameObject* tmpl = t.find("Templates/Level");
  trace().clear();
  kb::GameObject* copy = t.engine().instantiate(*tmpl);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Level(Clone)");
  EXPECT_TRUE(copy->active());
  EXPECT_EQ(copy->world_position(), (kb::Vec3{5, 0, 0}));
  auto* p = copy->get_component<Probe>();
  EXPECT_EQ(p->number, 4);
  EXPECT_EQ(p->target.get(), copy->child(0));
  EXPECT_EQ(p->peer.get(), copy->child(0)->get_component<Probe>());
  ASSERT_EQ(p->items.size(), 2u);
  EXPECT_EQ(p->items[0].get(), copy->child(0));
  EXPECT_EQ(p->items[1].get(), t.find("Outside"));  // outside the subtree: unchanged
  // The copy is live at once: creation handlers ran.
  EXPECT_EQ(trace(), (std::vector<std::string>{"Level(Clone):awake", "Level(Clone):enable",
                                               "Start:awake", "Start:enable"}));
  EXPECT_EQ(t.find("Level(Clone)/Start"), copy->child(0));
}

TEST_F(Lifecycle, RoutinesWaitInScaledTimeAndStopWithTheirObject) {
  ASSERT_EQ(t.load_text(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})"), "");
  Probe* a = t.get<Probe>("A");
  int stage = 0;
  // The counter is a parameter and not a capture, so the coroutine frame holds the reference
  // itself and needs nothing from the lambda object.
  auto routine = [](int& s) -> kb::Routine {
    s = 1;
    co_await kb::wait_seconds(1);
    s = 2;
    co_await kb::wait_seconds(1);
    s = 3;
  };
  a->start_routine(routine(stage));
  // A routine runs up to its first wait inside start_routine, before any frame.
  EXPECT_EQ(stage, 1);
  t.run(0.5);
  t.engine().set_time_scale(0);
  t.run(5);
  EXPECT_EQ(stage, 1);
  t.engine().set_time_scale(1);
  // 0.5 s passed before the pause and 0.6 s follow it, 1.1 s in scaled time, which is enough for
  // the first wait but not for the second.
  t.run(0.6);
  EXPECT_EQ(stage, 2);
  t.find("A")->set_active(false);
  // Two more seconds would end the second wait if the routine still ran; the inactive object keeps
  // it at stage 2.
  t.run(2);
  EXPECT_EQ(stage, 2);
}

// Contracts, in the builds that check them (debug and sanitizer builds).
TEST(Contracts, AFailedAssertReportsWhereAndWhyAndAborts) {
#if !KB_ASSERTS
  GTEST_SKIP() << "this build compiles the contracts out";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern accepts any line number, so edits above do not break it, and escapes the brackets
  // and the plus sign of the asserted expression.
  EXPECT_DEATH(KB_ASSERT(1 + 1 == 3, "arithmetic holds"),
               "LifecycleTest\\.cpp:[0-9]+: KB_ASSERT\\(1 \\+ 1 == 3\\) failed: arithmetic holds");
  EXPECT_DEATH(KB_FAIL("no way on"), "LifecycleTest\\.cpp:[0-9]+: fatal: no way on");
#endif
}

TEST(Contracts, MainThreadEntryPointsRefuseAnotherThreadWhileTheEngineRuns) {
#if !KB_ASSERTS
  GTEST_SKIP() << "this build compiles the contracts out";
#else
  // In this style the child process starts the test program afresh instead of carrying on from a
  // fork, which matters for a statement that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    std::function<void(kb::Engine&)> call;
  };
  const Case cases[] = {
      {"object creation", [](kb::Engine& e) { e.create_object("Stray"); }},
      {"object lookup",
       [](kb::Engine& e) {
         (void)kb::Ref<kb::GameObject>(kb::Handle{1, 1}).get();
       }},
      {"frame", [](kb::Engine& e) { e.frame(0.02f); }},
      {"scene change", [](kb::Engine& e) { e.load_scene("MainMenu"); }},
      {"save file setter", [](kb::Engine& e) { e.prefs().set_int("Coins", 1); }},
  };
  // The engine is built inside the death statement and so exists only in the child. The parent
  // never has one running, which the check after this loop relies on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(
        {
          kbtest::TestEngine t;
          std::thread([&] { c.call(t.engine()); }).join();
        },
        "called off the engine's main thread");
  }
  // With no engine running, objects made on any thread are fine (tools, tests before start-up).
  std::thread([] { kb::GameObject free_standing("Free"); }).join();
#endif
}

// A pose set to where the object already stands is no move for it or its children; any
// other pose is, the rotation compared once normalized.
TEST_F(Lifecycle, APoseSetWhereTheObjectStandsIsNoMove) {
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "Wheel", "position": [1, 0, 2], "children": [{"name": "Rim"}]}]})"),
            "");
  kb::GameObject* wheel = t.find("Wheel");
  kb::GameObject* rim = t.find("Wheel/Rim");
  ASSERT_TRUE(wheel && rim);
  const kb::Quat turned = kb::Quat::axis_angle({1, 0, 0}, 0.5f);
  struct Case {
    kb::Vec3 position;
    kb::Quat rotation;
    bool moves;
  };
  // The cases build on each other, each pose being compared with the one the previous case left.
  // The third turns the wheel, the fourth repeats that pose, and the fifth gives the same rotation
  // with every component doubled, which normalizes to the same quaternion and is no move.
  for (Case c :
       {Case{{1, 0, 2}, kb::Quat(), false}, Case{{1, 0, 2.001f}, kb::Quat(), true},
        Case{{1, 0, 2.001f}, turned, true}, Case{{1, 0, 2.001f}, turned, false},
        Case{{1, 0, 2.001f}, {turned.x * 2, turned.y * 2, turned.z * 2, turned.w * 2}, false}}) {
    // Versions are read afresh for each case because only a change counts, not a particular
    // number.
    uint32_t before = wheel->pose_version(), child_before = rim->pose_version();
    wheel->set_local_pose(c.position, c.rotation);
    EXPECT_EQ(wheel->pose_version() != before, c.moves);
    EXPECT_EQ(rim->pose_version() != child_before, c.moves);
    EXPECT_EQ(wheel->local_position(), c.position);
  }
}

}  // namespace
