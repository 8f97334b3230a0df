// The UI drawn over the world: images, fills, texts and canvases in their order, placed
// by their rects on the reference screen scaled to the window; the rear-view mirror as
// a camera shown in an image.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/engine/AdOverlay.h"
#include "platform/engine/Camera.h"

namespace {

using kbtest::pixel;
using kbtest::Rgb;

constexpr const char* kUi = R"({
  "objects": [
    {"name": "Cam", "components": [{"type": "Camera", "is_main": true, "clear": 1,
                                    "background": [0, 0, 0, 1]}]},
    {"name": "Top", "components": [{"type": "Canvas", "sort_order": 5}], "children": [
      {"name": "Badge", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [100, 50],
                                 "size": [50, 50]},
       "components": [{"type": "Image", "color": [1, 0, 1, 1]}]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [20, 20],
                                 "size": [200, 100]},
       "components": [{"type": "Image", "color": [1, 1, 0, 1]}]},
      {"name": "Bar", "rect": {"anchor": [0.5, 0.5], "position": [0, 240], "size": [400, 40]},
       "components": [{"type": "Image", "color": [1, 0, 0, 1], "fill_method": 1,
                       "fill_amount": 0.5}]},
      {"name": "Dial", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [1000, 100],
                                "size": [200, 200]},
       "components": [{"type": "Image", "color": [0, 0, 1, 1], "fill_method": 3,
                       "fill_amount": 0.25}]},
      {"name": "Label", "rect": {"anchor": [0.5, 0.5], "size": [800, 100]},
       "components": [{"type": "Text", "text": "KERBSIDE", "font_size": 80, "bold": true}]},
      {"name": "Hidden", "active": false, "rect": {"anchor": [0.5, 0.5], "size": [1280, 720]},
       "components": [{"type": "Image", "color": [0, 1, 0, 1]}]},
      {"name": "Go", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [20, 400],
                              "size": [160, 80]},
       "components": [{"type": "Image", "color": [1, 1, 1, 1]}, {"type": "Button"}]}
    ]}
  ]})";

class UiRender : public kbtest::RenderTest {};

TEST_F(UiRender, WidgetsShowWhereTheirRectsAreInCanvasOrder) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kUi), "");
  t.step();
  kb::render::Pixels p = shoot(t.engine());

  EXPECT_TRUE(kbtest::yellowish(pixel(p, 30, 30))) << pixel(p, 30, 30);
  EXPECT_TRUE(kbtest::yellowish(pixel(p, 210, 110)));
  EXPECT_EQ(kbtest::brightness(pixel(p, 230, 130)), 0) << "outside the panel";
  Rgb over = pixel(p, 120, 70);
  EXPECT_TRUE(over.r > 200 && over.b > 200 && over.g < 50)
      << "the canvas sorted later draws on top, whatever the file order: " << over;

  // Half a horizontal fill: the left half of the bar.
  EXPECT_TRUE(kbtest::reddish(pixel(p, 450, 600)));
  EXPECT_TRUE(kbtest::reddish(pixel(p, 630, 600)));
  EXPECT_EQ(kbtest::brightness(pixel(p, 650, 600)), 0);
  // A quarter of a radial fill, clockwise from the top: the top right quarter, out to
  // its corner.
  EXPECT_TRUE(kbtest::bluish(pixel(p, 1150, 150))) << pixel(p, 1150, 150);
  EXPECT_TRUE(kbtest::bluish(pixel(p, 1195, 104))) << "the corner";
  EXPECT_EQ(kbtest::brightness(pixel(p, 1050, 150)), 0);
  EXPECT_EQ(kbtest::brightness(pixel(p, 1150, 250)), 0);

  // The text: bright pixels in the middle band of its rect, none above or below it.
  int lit_inside = 0, lit_outside = 0;
  for (int x = 300; x < 980; x += 2) {
    for (int y = 330; y < 390; y += 2) lit_inside += kbtest::brightness(pixel(p, x, y)) > 600;
    for (int y : {250, 280, 440, 470}) lit_outside += kbtest::brightness(pixel(p, x, y)) > 0;
  }
  EXPECT_GT(lit_inside, 500);
  EXPECT_EQ(lit_outside, 0);
  // Inactive objects draw nothing (the hidden image would cover the whole screen).
  EXPECT_EQ(kbtest::brightness(pixel(p, 640, 30)), 0);
  // Everything above in a handful of draw calls.
  EXPECT_LE(stats().ui_batches, 2);
}

TEST_F(UiRender, PressedAndDisabledButtonsAreTinted) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kUi), "");
  t.step();
  int normal = kbtest::brightness(pixel(shoot(t.engine()), 100, 440));
  t->input().queue_pointer(kb::PointerEvent::Kind::Down, 1, {100, 440});
  t.step();
  int held = kbtest::brightness(pixel(shoot(t.engine()), 100, 440));
  t->input().queue_pointer(kb::PointerEvent::Kind::Up, 1, {100, 440});
  t.get<kb::Button>("Canvas/Go")->interactable = false;
  t.step();
  int disabled = kbtest::brightness(pixel(shoot(t.engine()), 100, 440));
  EXPECT_EQ(normal, 765);
  EXPECT_LT(held, normal - 60);
  EXPECT_LT(disabled, held);
}

TEST_F(UiRender, LayoutScalesWithTheWindowHeightAndStaysCentred) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kUi), "");
  t.step();
  // Half size: everything at half the reference position.
  kb::render::Pixels half = shoot(t.engine(), 640, 360);
  EXPECT_TRUE(kbtest::yellowish(pixel(half, 15, 15)));
  EXPECT_TRUE(kbtest::yellowish(pixel(half, 105, 55)));
  EXPECT_EQ(kbtest::brightness(pixel(half, 115, 65)), 0);
  // A wider window: the same height, so the same scale, with the layout in the middle.
  kb::render::Pixels wide = shoot(t.engine(), 1920, 720);
  EXPECT_EQ(kbtest::brightness(pixel(wide, 30, 30)), 0);
  EXPECT_TRUE(kbtest::yellowish(pixel(wide, 320 + 30, 30)));
  EXPECT_TRUE(kbtest::reddish(pixel(wide, 320 + 450, 600)));
}

// The main camera looks ahead (+z); the mirror camera on the car looks back. Behind the
// car: a yellow wall, a red box on the left (-x) and a blue one on the right.
constexpr const char* kMirror = R"({
  "assets": {"materials": {
    "Yellow": {"color": [1, 0.9, 0.1, 1], "unlit": true},
    "Red": {"color": [0.9, 0.1, 0.1, 1], "unlit": true},
    "Blue": {"color": [0.1, 0.1, 0.9, 1], "unlit": true}}},
  "objects": [
    {"name": "Cam", "position": [0, 1, 0],
     "components": [{"type": "Camera", "is_main": true, "clear": 1, "background": [0, 0, 0, 1]}]},
    {"name": "MirrorCam", "position": [0, 1, 0], "rotation": [0, 180, 0],
     "components": [{"type": "Camera", "render_to_texture": true, "texture_size": [400, 150],
                     "mirror": true, "clear": 1, "background": [0, 0, 0, 1], "fov": 50}]},
    {"name": "Wall", "position": [0, 1, -12], "scale": [30, 0.6, 0.2],
     "components": [{"type": "MeshRenderer", "material": "Yellow"}]},
    {"name": "LeftBox", "position": [-3, 2.2, -10], "scale": [1.5, 1.5, 1.5],
     "components": [{"type": "MeshRenderer", "material": "Red"}]},
    {"name": "RightBox", "position": [3, 2.2, -10], "scale": [1.5, 1.5, 1.5],
     "components": [{"type": "MeshRenderer", "material": "Blue"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "BackMirror", "rect": {"anchor": [0.5, 0], "pivot": [0.5, 0], "position": [0, 20],
                                      "size": [400, 150]},
       "components": [{"type": "Image", "camera_feed": "MirrorCam"}]}]}
  ]})";

TEST_F(UiRender, RearViewMirrorShowsWhatIsBehindLeftOnTheLeft) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kMirror), "");
  t.step();
  kb::render::Pixels p = shoot(t.engine());
  EXPECT_EQ(stats().views, 2);
  // The mirror sits at (440, 20) .. (840, 170).
  int yellow = 0, red_left = 0, red_right = 0, blue_left = 0, blue_right = 0;
  for (int y = 22; y < 168; y += 2)
    for (int x = 442; x < 838; x += 2) {
      Rgb c = pixel(p, x, y);
      yellow += kbtest::yellowish(c);
      (x < 640 ? red_left : red_right) += kbtest::reddish(c);
      (x < 640 ? blue_left : blue_right) += kbtest::bluish(c);
    }
  EXPECT_GT(yellow, 200);
  EXPECT_GT(red_left, 50);
  EXPECT_EQ(red_right, 0);
  EXPECT_GT(blue_right, 50);
  EXPECT_EQ(blue_left, 0);
  // The main view looks away from all of it.
  int seen = 0;
  for (int y = 200; y < 720; y += 8)
    for (int x = 0; x < 1280; x += 8) seen += kbtest::brightness(pixel(p, x, y)) > 0;
  EXPECT_EQ(seen, 0);

  // Mirror camera off: the image shows nothing, and no second view is drawn.
  t.find("MirrorCam")->set_active(false);
  p = shoot(t.engine());
  EXPECT_EQ(stats().views, 1);
  EXPECT_EQ(kbtest::brightness(pixel(p, 640, 95)), 0);
}

}  // namespace

namespace {

TEST_F(UiRender, AdsShowOverTheGameBannerAtItsAnchorFullScreenAdWithItsButtons) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kUi), "");
  t.step();
  kb::AdOverlayState& ads = kb::ad_overlay();
  ads.banner.visible = true;
  ads.banner.position = 1;  // bottom
  ads.banner.network = "primary";
  kb::render::Pixels p = shoot(t.engine());
  kb::Rect strip = ads.banner_rect();
  EXPECT_TRUE(kbtest::yellowish(pixel(p, strip.x + 1, strip.y + strip.h / 2))) << "its border";
  Rgb inside = pixel(p, strip.x + strip.w * 0.75f, strip.y + 4);
  EXPECT_LT(kbtest::brightness(inside), 150) << inside;
  EXPECT_EQ(kbtest::brightness(pixel(p, strip.x - 10, strip.y + 20)), 0) << "only its own size";

  kb::AdFullscreenView v;
  v.network = "primary";
  v.format = "interstitial";
  v.countdown = 3;
  ads.show_fullscreen(v);
  p = shoot(t.engine());
  EXPECT_FALSE(kbtest::yellowish(pixel(p, 210, 110))) << "the game's panel is covered";
  EXPECT_TRUE(kbtest::yellowish(pixel(p, 40, 40))) << "the test-ad badge";
  kb::Rect close = kb::AdOverlayState::close_rect();
  Rgb waiting = pixel(p, close.x + 4, close.y + 4);
  ads.tick(3.1f);
  p = shoot(t.engine());
  Rgb ready = pixel(p, close.x + 4, close.y + 4);
  EXPECT_GT(kbtest::brightness(ready), kbtest::brightness(waiting) + 300)
      << "the close button shows once the countdown ends";
  ads.hide_fullscreen();
  ads.banner.visible = false;
}

// A camera picture renders only while an image shows it, and no bigger than it shows
// (nor than the camera's texture size).
TEST_F(UiRender, MirrorRendersTheSizeItShowsOnlyWhileShown) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kMirror), "");
  t.get<kb::Camera>("MirrorCam")->texture_size = {500, 100};
  t.step();
  auto mirror_bytes = [&](int w, int h) {
    shoot(t.engine(), w, h);
    return offscreen_->renderer().gpu_memory().targets;
  };
  auto target_bytes = [&](int w, int h) {
    kb::render::RenderTarget rt;
    rt.resize(w, h, offscreen_->renderer().mirror_samples());
    return rt.memory_bytes();
  };
  EXPECT_EQ(mirror_bytes(1280, 720), target_bytes(400, 100));   // shown 400 x 150
  EXPECT_EQ(mirror_bytes(2560, 1440), target_bytes(500, 100));  // shown 800 x 300
  EXPECT_EQ(stats().views, 2);
  t.find("Canvas/BackMirror")->set_active(false);
  shoot(t.engine());
  EXPECT_EQ(stats().views, 1) << "nothing shows the mirror: it is not drawn";
}

}  // namespace
