#include "app/FramePacer.h"

#include <algorithm>

namespace kb::app {

namespace {
// Frames watched before judging a vertical sync; a swap that waits takes about a period,
// so one that averages well under it does not wait.
constexpr int kWatchFrames = 30;
constexpr double kVsyncShare = 0.6;
}  // namespace

FramePacer::FramePacer(double rate, bool vsync)
    : period_(1.0 / std::clamp(rate, 1.0, 1000.0)), limiting_(!vsync) {}

double FramePacer::after_swap(double now) {
  if (!limiting_) {
    if (watch_from_ < 0) watch_from_ = now;
    if (++watched_ < kWatchFrames) return 0;
    limiting_ = (now - watch_from_) / (watched_ - 1) < kVsyncShare * period_;
    watched_ = 0;
    watch_from_ = now;
    if (!limiting_) return 0;
  }
  if (deadline_ < 0 || now >= deadline_) {
    // Late (or the first frame): no wait, and the next frame gets a whole period.
    deadline_ = now + period_;
    return 0;
  }
  double wait = deadline_ - now;
  deadline_ += period_;
  return wait;
}

}  // namespace kb::app
