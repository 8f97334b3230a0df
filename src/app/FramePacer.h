#pragma once
// Paces the window's frames so a still screen does not spin a core. With a working
// vertical sync the swap itself waits for the display. Where there is none (the driver
// offers none, or accepts it and does not wait, as a virtual display does) a limiter
// holds the loop to the display's rate: each frame ends on the next tick of a steady
// beat, and a frame that ran late starts a new beat rather than hurrying to catch up.
namespace kb::app {

class FramePacer {
 public:
  // Frames a second to hold; vsync: the swap interval was accepted.
  FramePacer(double rate, bool vsync);

  // Called once a frame after the swap with the time now (seconds on a steady clock);
  // returns the seconds to sleep before the next frame.
  double after_swap(double now);
  // True once frames are held by the limiter rather than by the swap.
  bool limiting() const { return limiting_; }
  double period() const { return period_; }

 private:
  double period_;
  bool limiting_;
  double deadline_ = -1;  // when the frame being finished should end
  // Watching a vertical sync that is said to work: frames and time since the first.
  int watched_ = 0;
  double watch_from_ = -1;
};

}  // namespace kb::app
