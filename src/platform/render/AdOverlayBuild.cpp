// The ads on screen: the banner strip at its anchor and size, and the full-screen test
// advertisement with its countdown, skip and close buttons.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/UiRenderer.h"

namespace kb::render {

namespace {

// Draws the border inside the rectangle. The side strips are shortened by both thicknesses so that
// no corner is painted twice: for 100 by 50 with t = 2 they are 46 high.
void frame(UiBatch& out, const Rect& r, float t, const Color& c) {
  out.quad({r.x, r.y, r.w, t}, c);
  out.quad({r.x, r.y + r.h - t, r.w, t}, c);
  out.quad({r.x, r.y + t, t, r.h - 2 * t}, c);
  out.quad({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

std::string network_name(const std::string& n) {
  if (n == "primary") return "primary network";
  if (n == "video") return "video network";
  return n;
}

constexpr Color kBadge{1.0f, 0.8f, 0.1f, 1};
constexpr Color kWhite{1, 1, 1, 1};

}  // namespace

// Backgrounds are added before what lies on them, and the banner before the full-screen ad, which
// counts on the batch being drawn in order.
void build_ad_overlay(const AdOverlayState& ads, const FontAtlas& font, UiBatch& out) {
  if (ads.banner.visible) {
    Rect r = ads.banner_rect();
    out.quad(r, {0.13f, 0.14f, 0.17f, 0.97f});
    frame(out, r, 2, kBadge);
    // The badge takes 30% of the width up to 104 units: 96 on a banner 320 wide, 104 on one 728
    // wide.
    Rect badge{r.x + 6, r.y + 6, std::min(104.0f, r.w * 0.3f), r.h - 12};
    out.quad(badge, kBadge);
    out.text(font, "Test Ad", std::min(22.0f, badge.h * 0.45f), true, badge, 1, {0, 0, 0, 1});
    std::string label = ads.banner.label;
    if (!ads.banner.network.empty()) label += " \xC2\xB7 " + network_name(ads.banner.network);
    // Leaves 8 units on both sides: on a banner 320 wide at x = 0 the badge ends at 102, so the
    // text runs from 110 to 312.
    Rect text{badge.x + badge.w + 8, r.y, r.x + r.w - badge.x - badge.w - 16, r.h};
    out.text(font, label, std::min(26.0f, r.h * 0.34f), false, text, 1, kWhite);
  }

  const AdFullscreenView& v = ads.fullscreen;
  if (!v.active) return;
  out.quad({0, 0, kReferenceWidth, kReferenceHeight}, {0.05f, 0.06f, 0.09f, 0.98f});
  Rect badge{24, 24, 170, 52};
  out.quad(badge, kBadge);
  out.text(font, "Test Ad", 28, true, badge, 1, {0, 0, 0, 1});

  Rect card{240, 130, 800, 400};
  out.quad(card, {0.18f, 0.3f, 0.55f, 1});
  out.quad({card.x, card.y + card.h * 0.62f, card.w, card.h * 0.38f}, {0.12f, 0.2f, 0.4f, 1});
  frame(out, card, 3, kBadge);
  out.text(font, v.title, 54, true, {card.x, card.y + 40, card.w, 120}, 1, kWhite);
  std::string what = v.format;
  if (!v.network.empty()) what += " \xC2\xB7 " + network_name(v.network);
  out.text(font, what, 30, false, {card.x, card.y + 170, card.w, 60}, 1, {0.85f, 0.9f, 1, 1});
  out.text(font, "This is a test advertisement. Nothing is shown or paid for.", 24, false,
           {card.x + 40, card.y + 270, card.w - 80, 90}, 1, {0.8f, 0.85f, 0.95f, 1});

  // An ad without a length gets no bar, which also keeps the division below from a zero divisor.
  if (v.length > 0) {
    Rect bar{240, 560, 800, 12};
    out.quad(bar, {1, 1, 1, 0.2f});
    float f = std::clamp(v.elapsed / v.length, 0.0f, 1.0f);
    out.quad({bar.x, bar.y, bar.w * f, bar.h}, kBadge);
    // Rounded up, so 0 shows only once the time is over: at 12.3 of 15 seconds the bar is 656 of
    // 800 units wide and the text says 3 s.
    int left = static_cast<int>(std::ceil(std::max(0.0f, v.length - v.elapsed)));
    out.text(font, "Video ends in " + std::to_string(left) + " s", 22, false,
             {bar.x, bar.y + 18, bar.w, 34}, 1, {0.85f, 0.85f, 0.85f, 1});
  }

  Rect close = AdOverlayState::close_rect();
  if (ads.close_available()) {
    out.quad(close, {0.9f, 0.9f, 0.92f, 1});
    out.text(font, "X", 40, true, close, 1, {0.1f, 0.1f, 0.1f, 1});
  } else {
    // Until closing is allowed, the same spot holds a faint box with the seconds left, rounded up:
    // 2.1 shows as 3.
    int n = static_cast<int>(std::ceil(v.countdown));
    out.quad(close, {1, 1, 1, 0.15f});
    out.text(font, std::to_string(n), 34, true, close, 1, kWhite);
    out.text(font, "Close in", 20, false, {close.x - 140, close.y, 130, close.h}, 2,
             {0.85f, 0.85f, 0.85f, 1});
  }
  // Tested apart from the close button, so both can be on screen together.
  if (ads.skip_available()) {
    Rect skip = AdOverlayState::skip_rect();
    out.quad(skip, {0.9f, 0.9f, 0.92f, 1});
    out.text(font, "Skip", 32, true, skip, 1, {0.1f, 0.1f, 0.1f, 1});
  }
}

}  // namespace kb::render
