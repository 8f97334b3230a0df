// The fill-amount tween: linear over scaled time, exactly at its end value when it
// completes, its action once, and nothing left behind when its image or owner goes.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/engine/Ui.h"
#include "platform/tween/Tween.h"

namespace {

// The fill starts at 0.2, which the expected values below build on. Owner is an object of its own
// beside Bar, so either one can be destroyed while the other lives on.
constexpr const char* kBar = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "rect": {"anchor": [0.5, 0.5], "size": [400, 20]},
     "components": [{"type": "Image", "fill_method": 1, "fill_amount": 0.2}]},
    {"name": "Owner", "components": [{"type": "Text"}]}]}]})";

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(t.load_text(kBar), ""); }
  // Looks the image up on each call, so it can't be used once the bar has been destroyed.
  kb::Image& bar() { return *t.get<kb::Image>("Canvas/Bar"); }
  kb::Component& owner() { return *t.get<kb::Text>("Canvas/Owner"); }
  kbtest::TestEngine t;
};

TEST_F(TweenTest, FillMovesLinearlyAndCompletesExactlyOnceAtItsDuration) {
  int done = 0;
  kb::tween::fill_amount(bar(), 1.0f, 1.0f).on_complete(owner(), [&] { ++done; });
  // 30 frames are half a second, so the fill has covered half the way from 0.2 to 1.0, which is
  // 0.6.
  t.step(30);
  EXPECT_NEAR(bar().fill_amount, 0.6f, 1e-4f);
  t.step(29);
  EXPECT_EQ(done, 0) << "59 frames are short of a second";
  EXPECT_LT(bar().fill_amount, 1.0f);
  t.step();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(bar().fill_amount, 1.0f) << "the end value exactly";
  t.step(60);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(kb::tween::running_count(), 0u);
}

TEST_F(TweenTest, WaitsWhileTheGameIsPausedAndRunsPastTweenysMillisecondLimit) {
  kb::tween::Handle h = kb::tween::fill_amount(bar(), 0.0f, 100.0f);
  t->set_time_scale(0);
  t.step(60);
  EXPECT_EQ(bar().fill_amount, 0.2f);
  t->set_time_scale(1);
  // Half of the 100 s takes the fill from 0.2 to 0.1. Long frames of 0.1 s keep the number of
  // steps low.
  t.run(50.0, 0.1f);
  EXPECT_NEAR(bar().fill_amount, 0.1f, 1e-3f) << "halfway through 100 s";
  EXPECT_TRUE(h.running());
  // Slightly more than the remaining 50 s, so that rounding in the summed frame times can't leave
  // the tween just short of its end.
  t.run(50.05, 0.1f);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(bar().fill_amount, 0.0f);
}

TEST_F(TweenTest, ActionsMayChainTweensAndKilledOrOrphanedTweensRunNothing) {
  // A completion that starts the next tween: it starts with the following frame.
  std::vector<float> seen;
  // With a duration of 0 the tween completes in the first frame, and its action sees the end value
  // 0.5 already set.
  kb::tween::fill_amount(bar(), 0.5f, 0.0f).on_complete(owner(), [&] {
    seen.push_back(bar().fill_amount);
    kb::tween::fill_amount(bar(), 1.0f, 0.5f).on_complete(owner(), [&] {
      seen.push_back(bar().fill_amount);
    });
  });
  t.step();
  ASSERT_EQ(seen, std::vector<float>{0.5f});
  // The chained tween lasts 0.5 s, which is exactly these 30 frames; it would finish a frame early
  // if it had also run in the frame that created it.
  t.step(30);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));

  // Shared by the killed and the orphaned tween, so the single check for 0 at the end covers both.
  int done = 0;
  kb::tween::Handle killed = kb::tween::fill_amount(bar(), 0.0f, 1.0f);
  killed.on_complete(owner(), [&] { ++done; });
  t.step(10);
  killed.kill();
  float at = bar().fill_amount;
  // 120 frames are twice the tween's duration, so one that was still running would have reached 0
  // by now.
  t.step(120);
  EXPECT_EQ(bar().fill_amount, at) << "stopped where it was";

  kb::tween::fill_amount(bar(), 0.0f, 1.0f).on_complete(owner(), [&] { ++done; });
  // Destroying the owner cancels only the action; the tween belongs to the image and runs on to 0.
  t->destroy(&owner().game_object());
  t.step(120);
  EXPECT_EQ(bar().fill_amount, 0.0f) << "the bar still fills";
  kb::tween::fill_amount(bar(), 1.0f, 1.0f);
  t->destroy(&bar().game_object());
  t.step(120);
  EXPECT_EQ(done, 0) << "no action once its owner is gone";
  EXPECT_EQ(kb::tween::running_count(), 0u) << "a tween of a destroyed image is dropped";
}

}  // namespace
