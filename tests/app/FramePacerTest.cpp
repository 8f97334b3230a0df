// The window's frame pacing on a simulated clock: a working vertical sync sets the pace,
// otherwise the limiter holds the display's rate, whatever the driver claims.
#include <gtest/gtest.h>

#include <cmath>

#include "app/FramePacer.h"

namespace {

using kb::app::FramePacer;

struct Loop {
  double work;       // seconds a frame takes to make
  double swap_wait;  // seconds the swap waits for the display (0: it does not)
};

// Frames a second over ten simulated seconds, after a second to settle.
double frame_rate(FramePacer& pacer, Loop loop) {
  double now = 0;
  auto frame = [&] {
    now += loop.work;
    if (loop.swap_wait > 0) now = std::ceil(now / loop.swap_wait + 1e-9) * loop.swap_wait;
    now += pacer.after_swap(now);
  };
  while (now < 1) frame();
  double from = now;
  int frames = 0;
  while (now - from < 10) {  // frame() moves now on
    frame();
    ++frames;
  }
  return frames / (now - from);
}

TEST(FramePacer, HoldsTheRateWhetherOrNotTheSwapWaits) {
  struct Case {
    const char* name;
    bool vsync;  // the driver accepted a swap interval
    Loop loop;
    double fps;
    bool limiting;
  } cases[] = {
      {"no vertical sync: the limiter holds 60", false, {0.002, 0}, 60, true},
      {"a vertical sync that does not wait is found out", true, {0.002, 0}, 60, true},
      {"a vertical sync that waits sets the pace alone", true, {0.002, 1 / 60.0}, 60, false},
      {"a 75 Hz display keeps its own rate", true, {0.002, 1 / 75.0}, 75, false},
      {"frames slower than the rate are not held back", false, {0.025, 0}, 40, true},
  };
  for (auto& c : cases) {
    FramePacer pacer(60, c.vsync);
    EXPECT_NEAR(frame_rate(pacer, c.loop), c.fps, 1.0) << c.name;
    EXPECT_EQ(pacer.limiting(), c.limiting) << c.name;
  }
}

TEST(FramePacer, ALateFrameStartsANewBeatInsteadOfRushingToCatchUp) {
  FramePacer pacer(60, false);
  double now = 0;
  for (int i = 0; i < 10; ++i) now += 0.002 + pacer.after_swap(now + 0.002);
  now += 0.2;  // a hitch
  EXPECT_EQ(pacer.after_swap(now), 0) << "late already";
  // The next frames are held to the rate again, not run back to back.
  EXPECT_NEAR(pacer.after_swap(now + 0.002), pacer.period() - 0.002, 1e-9);
  EXPECT_NEAR(pacer.after_swap(now + pacer.period() + 0.002), pacer.period() - 0.002, 1e-9);
}

}  // namespace
