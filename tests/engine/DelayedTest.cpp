/*
 * Schedules method calls on a component by name and checks when, how often and in what order they
 * run. The fixture loads two Probe objects, A and B; a test queues calls on them, advances the
 * engine with run(), then reads the ping counter or the shared trace. The last test calls methods
 * by name directly, with no delay.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "TestEngine.h"

using kbtest::Probe;

namespace {

struct Delayed : ::testing::Test {
  Delayed() {
    kbtest::register_probes();
    EXPECT_EQ(t.load_text(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                                           {"name": "B", "components": [{"type": "Probe"}]}]})"),
              "");
    a = t.get<Probe>("A");
  }
  kbtest::TestEngine t;
  Probe* a = nullptr;
};

TEST_F(Delayed, RunsOnceAfterItsDelayInScaledTime) {
  a->invoke("Ping", 1.0f);
  t.run(0.95);
  EXPECT_EQ(a->pings, 0);
  t.run(0.1);
  EXPECT_EQ(a->pings, 1);
  t.run(3);
  EXPECT_EQ(a->pings, 1);
}

TEST_F(Delayed, WaitsWhileTheTimeScaleIsZero) {
  a->invoke("Ping", 1.0f);
  t->set_time_scale(0);
  // Ten seconds is far past the one-second delay, but at scale 0 none of it counts towards the
  // deadline.
  t.run(10);
  EXPECT_EQ(a->pings, 0);
  t->set_time_scale(1);
  t.run(1.02);
  EXPECT_EQ(a->pings, 1);
}

TEST_F(Delayed, DroppedWithTheirComponent) {
  a->invoke("Ping", 0.5f);
  a->invoke_repeating("Ping", 0.1f, 0.1f);
  t->destroy(t.find("A"));
  t.run(2);  // nothing runs on freed memory (the sanitizer build checks it)
  EXPECT_FALSE(t->is_invoking(nullptr, "Ping"));
}

TEST_F(Delayed, RepeatingAndCancelled) {
  a->invoke_repeating("Ping", 0.5f, 0.25f);
  t.run(1.01);  // 0.5, 0.75, 1.0
  EXPECT_EQ(a->pings, 3);
  a->cancel_invoke("Ping");
  t.run(1);
  EXPECT_EQ(a->pings, 3);
}

TEST_F(Delayed, DeadlineOrderAcrossComponents) {
  Probe* b = t.get<Probe>("B");
  // This step gets start and update entries into the trace before it is cleared, which leaves just
  // the pings to compare.
  t.step();
  kbtest::trace().clear();
  // B is queued first but is due later, so the expected order can come only from the deadlines.
  b->invoke("Ping", 0.30f);
  a->invoke("Ping", 0.20f);
  t.run(0.5);
  EXPECT_EQ(kbtest::trace(), (std::vector<std::string>{"A:Ping", "B:Ping"}));
}

TEST_F(Delayed, UnknownMethodIsLoggedNotCalled) {
  a->invoke("NoSuchMethod", 0.1f);
  t.run(0.5);
  EXPECT_TRUE(
      kbtest::TestEngine::logged("delayed call of 'NoSuchMethod': Probe has no such method"));
}

TEST_F(Delayed, CallByNameConvertsArgumentsAndReportsErrors) {
  kb::Value result;
  EXPECT_TRUE(t->call_method(a, "Add", {kb::Value(5)}));
  EXPECT_EQ(a->number, 5);
  EXPECT_TRUE(t->call_method(a, "Twice", {kb::Value(21)}, &result));
  EXPECT_EQ(result, kb::Value(42));
  std::string err;
  EXPECT_FALSE(t->call_method(a, "Add", {kb::Value("x")}, nullptr, &err));
  EXPECT_NE(err.find("argument 0"), std::string::npos);
  EXPECT_FALSE(t->call_method(a, "Add", {}, nullptr, &err));
  EXPECT_NE(err.find("takes 1 argument"), std::string::npos);
}

}  // namespace
