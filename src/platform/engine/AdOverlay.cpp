/*
 * Keeps the state of the ads on screen and turns time and pointer input into the end of a
 * full-screen ad. The ad code shows a view carrying an end callback; tick or a button release then
 * calls finish, which hides the view and reports how it ended. Layout is computed in reference
 * pixels.
 */
#include "platform/engine/AdOverlay.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace kb {

namespace {
// A landscape phone is about 360 dp tall, so one dp is two reference pixels.
constexpr float kReferencePerDp = kReferenceHeight / 360.0f;
}  // namespace

AdOverlayState& ad_overlay() {
  static AdOverlayState state;
  // A static initialiser runs once, so the reset hook is registered a single time however often
  // the state is fetched. A reset drops a showing ad without calling its end callback.
  static bool hooked = [] {
    Engine::on_reset([] { state = AdOverlayState(); });
    return true;
  }();
  (void)hooked;
  return state;
}

void AdOverlayState::show_fullscreen(AdFullscreenView view) {
  view.active = true;
  fullscreen = std::move(view);
  // Forgets a press begun on the previous ad, so its release cannot end the new one.
  pressed_ = 0;
}

void AdOverlayState::hide_fullscreen() {
  fullscreen.active = false;
  fullscreen.end = nullptr;
  pressed_ = 0;
}

void AdOverlayState::finish(const std::string& how) {
  // Taken out first because hide_fullscreen clears it. Calling it last lets the callback show
  // another ad without that one being hidden here.
  auto end = std::move(fullscreen.end);
  hide_fullscreen();
  if (end) end(how);
}

void AdOverlayState::tick(float seconds) {
  if (!fullscreen.active) return;
  fullscreen.elapsed += seconds;
  fullscreen.countdown = std::max(0.0f, fullscreen.countdown - seconds);
  if (fullscreen.length > 0 && fullscreen.elapsed >= fullscreen.length) finish("finish");
}

Rect AdOverlayState::close_rect() { return {kReferenceWidth - 96, 24, 72, 72}; }
Rect AdOverlayState::skip_rect() {
  return {kReferenceWidth - 264, kReferenceHeight - 104, 240, 72};
}

bool AdOverlayState::handle_pointer(const PointerEvent& e) {
  if (!fullscreen.active) return false;
  // Availability is asked again on release, so a button counts only while it is offered.
  auto over = [&](int which) {
    if (which == 1) return close_available() && close_rect().contains(e.position);
    return skip_available() && skip_rect().contains(e.position);
  };
  switch (e.kind) {
    case PointerEvent::Kind::Down:
      pressed_ = over(1) ? 1 : over(2) ? 2 : 0;
      break;
    case PointerEvent::Kind::Move:
      break;
    case PointerEvent::Kind::Up:
      // Press and release must be on the same button; sliding off and back before the release
      // still counts.
      if (pressed_ != 0 && over(pressed_)) finish(pressed_ == 1 ? "close" : "skip");
      pressed_ = 0;
      break;
  }
  return true;
}

Rect AdOverlayState::banner_rect() const {
  // With two reference pixels per dp, 320 x 50 dp becomes 640 x 100, which at the bottom anchor
  // sits at x 320, y 620.
  Vec2 size = banner.size_dp * kReferencePerDp;
  // A smart banner ignores size_dp and is 1280 x 64.
  if (banner.smart) size = {kReferenceWidth, 32 * kReferencePerDp};
  size.x = std::min(size.x, kReferenceWidth);
  size.y = std::min(size.y, kReferenceHeight);
  float left = 0, centre = (kReferenceWidth - size.x) / 2, right = kReferenceWidth - size.x;
  float top = 0, middle = (kReferenceHeight - size.y) / 2, bottom = kReferenceHeight - size.y;
  switch (banner.position) {
    case 0:
      return {centre, top, size.x, size.y};
    case 1:
      return {centre, bottom, size.x, size.y};
    case 2:
      return {left, top, size.x, size.y};
    case 3:
      return {right, top, size.x, size.y};
    case 4:
      return {left, bottom, size.x, size.y};
    case 5:
      return {right, bottom, size.x, size.y};
    default:
      return {centre, middle, size.x, size.y};
  }
}

}  // namespace kb
