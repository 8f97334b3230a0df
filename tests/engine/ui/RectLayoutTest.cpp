/*
 * Tables of anchors, pivots, positions and sizes are checked against the screen rects worked out
 * from them. The anchors mark an area of the parent, and size is added to that area's extent, so
 * it is the full size when both anchors coincide and an inset or outset when they differ. position
 * then moves the pivot away from the matching point of the anchor area. The rects are read
 * straight after building, without a frame.
 */
#include "UiFixture.h"

namespace kb::ui_test {
namespace {

// One table row. The label doubles as the element's name and as the failure message.
struct Placement {
  const char* what;
  // Anchors and pivot are fractions, with y growing downwards; pos and size are in pixels.
  Vec2 amin, amax, pivot, pos, size;
  Rect expect;
};

// A thousandth of a pixel leaves room for float rounding only.
void expect_rect(const Rect& r, const Rect& e, const char* what) {
  EXPECT_NEAR(r.x, e.x, 1e-3) << what;
  EXPECT_NEAR(r.y, e.y, 1e-3) << what;
  EXPECT_NEAR(r.w, e.w, 1e-3) << what;
  EXPECT_NEAR(r.h, e.h, 1e-3) << what;
}

using RectLayoutTest = UiTest;

TEST_F(RectLayoutTest, PlacesAnchorsPivotAndSizeOnTheScreen) {
  // Parent is the root canvas: the whole 1280 x 720 screen, y down.
  const Placement cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
      {"top left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
      {"bottom right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1170, 650, 100, 50}},
      {"fills", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
      {"stretched with inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
      {"top bar", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 80}, {0, 0, 1280, 80}},
      {"pivot bottom left at the centre",
       {.5f, .5f},
       {.5f, .5f},
       {0, 1},
       {0, 0},
       {100, 50},
       {640, 310, 100, 50}},
      {"stretched, pivot off centre, moved",
       {0, 0},
       {1, 1},
       {0, 0},
       {5, 5},
       {-100, -100},
       {5, 5, 1180, 620}},
  };
  GameObject* root = canvas();
  // Every element stays under the same root, so this also shows that siblings do not shift each
  // other. For the bottom right corner: 1280 - 10 - 100 = 1170 and 720 - 20 - 50 = 650.
  for (const auto& c : cases) {
    GameObject* o = element(c.what, root, c.amin, c.amax, c.pivot, c.pos, c.size);
    expect_rect(o->get_component<RectTransform>()->screen_rect(), c.expect, c.what);
    expect_rect(ui().rect_of(*o), c.expect, c.what);
  }
}

TEST_F(RectLayoutTest, NestedRectsPlaceInsideTheirParent) {
  GameObject* root = canvas();
  GameObject* panel = box("Panel", root, 100, 100, 400, 200);  // (100,100) to (500,300)
  const Placement cases[] = {
      {"corner of the parent", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}, {450, 250, 50, 50}},
      {"inset in the parent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {110, 110, 380, 180}},
      {"moved from the parent's centre",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {10, -10},
       {20, 20},
       {300, 180, 20, 20}},
      {"right half of the parent", {.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {300, 100, 200, 200}},
  };
  // The parent's offset is added in: its centre is (300, 200), moved by (10, -10) to (310, 190),
  // less half of 20 gives (300, 180).
  for (const auto& c : cases) {
    GameObject* o = element(c.what, panel, c.amin, c.amax, c.pivot, c.pos, c.size);
    expect_rect(o->get_component<RectTransform>()->screen_rect(), c.expect, c.what);
  }
  // Three levels deep, through an object with no rect of its own (it fills its parent).
  GameObject* plain = eng().create_object("Plain", panel);
  expect_rect(ui().rect_of(*plain), {100, 100, 400, 200}, "no rect fills the parent");
  GameObject* deep = box("Deep", plain, 10, 20, 30, 40);
  expect_rect(ui().rect_of(*deep), {110, 120, 30, 40}, "below an object without a rect");
}

TEST_F(RectLayoutTest, RootCanvasFillsTheScreenWhateverItsRect) {
  GameObject* root = canvas();
  auto* rt = root->add_component<RectTransform>();
  // Deliberately unlike the screen, so using it would show.
  rt->size = {10, 10};
  expect_rect(ui().rect_of(*root), {0, 0, 1280, 720}, "root canvas");
  // A canvas under a 3D object is still a root canvas.
  GameObject* holder = eng().create_object("Holder");
  GameObject* inner = eng().create_object("HudCanvas", holder);
  inner->add_component<Canvas>();
  expect_rect(ui().rect_of(*inner), {0, 0, 1280, 720}, "canvas under a 3D object");
}

TEST_F(RectLayoutTest, SetScreenCenterMovesANestedElement) {
  GameObject* root = canvas();
  // Stretched anchors and an off-centre pivot on both levels, so a position cannot be mistaken for
  // a screen centre. Panel is 0.4 * 1280 + 3 = 515 wide and Knob 0.5 * 515 + 10 = 267.5, which
  // puts its pivot 66.875 pixels left of its centre.
  GameObject* panel = element("Panel", root, {.2f, .3f}, {.6f, .9f}, {0, 1}, {7, 9}, {3, 5});
  GameObject* knob = element("Knob", panel, {.5f, 0}, {1, .5f}, {.25f, .75f}, {1, 2}, {10, 4});
  auto* rt = knob->get_component<RectTransform>();
  Rect before = rt->screen_rect();
  rt->set_screen_center({700, 400});
  Rect after = rt->screen_rect();
  EXPECT_NEAR(after.center().x, 700, 1e-3);
  EXPECT_NEAR(after.center().y, 400, 1e-3);
  // Only the position may change; the stretched size must survive the move.
  EXPECT_NEAR(after.w, before.w, 1e-3);
  EXPECT_NEAR(after.h, before.h, 1e-3);
}

}  // namespace
}  // namespace kb::ui_test
