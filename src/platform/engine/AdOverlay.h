#pragma once
// What the ads show on screen, filled by the ad code and drawn by the windowed
// renderer: the banner strip at its anchor and size, and a full-screen test
// advertisement with its countdown and skip and close buttons. Headless runs keep it
// as state only; in a window the player ends a full-screen ad with its buttons.
#include <functional>
#include <string>

#include "platform/engine/Input.h"
#include "platform/engine/Ui.h"

namespace kb {

struct AdBannerView {
  bool visible = false;
  // Anchor: 0 top, 1 bottom, 2 top left, 3 top right, 4 bottom left, 5 bottom right,
  // 6 centre.
  int position = 1;
  Vec2 size_dp{320, 50};  // device-independent pixels
  bool smart = false;     // full width, height from the screen
  std::string network;    // shown in the strip
  std::string label = "Test banner";
};

struct AdFullscreenView {
  bool active = false;
  std::string network;  // "primary" or "video"
  std::string format;   // "interstitial", "rewarded", "video", "rewardedVideo"
  std::string title = "Test advertisement";
  // Seconds until the close button appears; ticks down while the ad shows.
  float countdown = 5;
  // Seconds the video plays before it finishes on its own; 0 for a still ad that stays
  // until closed.
  float length = 0;
  bool skippable = false;  // a skip button from the start
  float elapsed = 0;
  // Ends the ad as the player did: "close", "skip" or "finish". Set by the ad code.
  std::function<void(const std::string& how)> end;
};

struct AdOverlayState {
  AdBannerView banner;
  AdFullscreenView fullscreen;
  // True in a window: the player ends full-screen ads with the overlay's buttons.
  bool interactive = false;

  // Shows a full-screen ad (replacing one that shows).
  void show_fullscreen(AdFullscreenView view);
  // Hides the full-screen ad without telling the ad code (it ended the ad itself).
  void hide_fullscreen();
  // Advances the countdown and the video; a video that has played its length ends with
  // "finish". Called once a frame by the windowed runner with real seconds.
  void tick(float seconds);
  // Takes a pointer event while a full-screen ad shows (then nothing under it gets
  // it): a release over skip or close ends the ad. False when no ad shows.
  bool handle_pointer(const PointerEvent& e);

  bool close_available() const { return fullscreen.active && fullscreen.countdown <= 0; }
  bool skip_available() const { return fullscreen.active && fullscreen.skippable; }
  // Reference-pixel rects (1280 x 720) of the banner strip and the buttons.
  Rect banner_rect() const;
  static Rect close_rect();
  static Rect skip_rect();

 private:
  void finish(const std::string& how);
  int pressed_ = 0;  // 0 none, 1 close, 2 skip
};

// The process-wide overlay state (reset with the engine's test reset).
AdOverlayState& ad_overlay();

}  // namespace kb
