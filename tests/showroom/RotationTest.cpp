// The orbit view: placement around its target, drags on the 3D view with the release and
// tick rules, a second finger, the automatic turn, and a view without a target.
#include "showroom/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TestEngine.h"
#include "platform/engine/Ui.h"

namespace {

using kb::PointerEvent;

// Looks the field up by its registered name and reads it as a number through the engine's type
// data. The name must exist, because the lookup result is used directly.
double field(kb::Component& c, const char* name) {
  const kb::FieldInfo* f = c.type().field(name);
  return f->get(c.type().field_ptr(c, *f), kb::engine().live_context()).as_number();
}

// Builds a scene with a target at (1, 2, 3) and a view whose fields and pose each test can
// replace. The fields are pasted in after a comma, so the text must hold at least one. Handheld
// mode is set before the load, and the closing step lets the view take its place.
struct Orbit {
  kbtest::TestEngine t;
  explicit Orbit(const std::string& rotation_fields = R"("target": "Target")",
                 const std::string& pose = R"("position": [0, 1, -10], "rotation": [10, 30, 0])",
                 bool handheld = false) {
    t->input().set_handheld(handheld);
    EXPECT_EQ(t.load_text(R"({"objects": [
      {"name": "Target", "position": [1, 2, 3]},
      {"name": "View", )" +
                          pose + R"(,
       "components": [{"type": "Rotation", )" +
                          rotation_fields + R"(}]}]})"),
              "");
    t.step();
  }
  Rotation& r() { return *t.get<Rotation>("View"); }
  kb::GameObject& view() { return *t.find("View"); }
  // The fields are named after the pointer axis that drives them: x is the turn about the vertical
  // and y the tilt.
  double yaw() { return field(r(), "x"); }
  double pitch() { return field(r(), "y"); }
  // Every event gets a step of its own, so the view sees press, movement and release in separate
  // frames.
  void pointer(PointerEvent::Kind kind, float x, float y, int id = 0) {
    t->input().queue_pointer(kind, id, {x, y});
    t.step();
  }
};

TEST(Orbit, SitsBehindItsTargetAndFacesIt) {
  Orbit o(R"("target": "Target", "distance": 4)");
  kb::Vec3 to_target = kb::Vec3{1, 2, 3} - o.view().world_position();
  // The authored position lies about 13.1 units from the target, the root of 1 + 1 + 169, so a
  // distance of 4 shows that the view was placed anew from its angles and distance.
  EXPECT_NEAR(to_target.length(), 4, 1e-4);
  // The dot product of two unit vectors is 1 only when they point the same way.
  EXPECT_NEAR(o.view().forward().dot(to_target.normalized()), 1, 1e-5);
  kb::Vec3 e = o.view().world_rotation().to_euler();
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 30, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
}

TEST(Orbit, ReleaseEndsADragAtOnceOrAfterTheFirstTick) {
  struct Case {
    float dx, dy;
    bool coasts;
  };
  // A release ends the drag at once if either axis has moved just 4, however far the other went.
  // With 10 on both axes the view coasts.
  for (const Case c : {Case{4, 100, false}, Case{100, 4, false}, Case{10, 10, true}}) {
    SCOPED_TRACE(::testing::Message() << c.dx << " x " << c.dy);
    Orbit o;
    o.pointer(PointerEvent::Kind::Down, 600, 300);
    EXPECT_FALSE(Rotation::isDrag);
    o.pointer(PointerEvent::Kind::Move, 600 + c.dx, 300 + c.dy);
    EXPECT_TRUE(Rotation::isDrag);
    o.pointer(PointerEvent::Kind::Up, 600 + c.dx, 300 + c.dy);
    EXPECT_EQ(Rotation::isDrag, c.coasts);
    if (!c.coasts) continue;
    // While coasting the view still follows the pointer.
    double before = o.yaw();
    o.pointer(PointerEvent::Kind::Move, 640 + c.dx, 300 + c.dy);
    // A pixel turns the view by 250 * 0.02 = 5 degrees, so 40 pixels give 200, although the
    // pointer is already up.
    EXPECT_NEAR(o.yaw() - before, 40 * 250 * 0.02, 1e-3);
    EXPECT_TRUE(Rotation::isDrag);
    o.t.step();  // 0.033 s after the release: the first tick has run
    EXPECT_FALSE(Rotation::isDrag);
  }
}

TEST(Orbit, DragTurnsByTheAxesAndPitchStaysInItsLimits) {
  Orbit o;
  double yaw = o.yaw();
  o.pointer(PointerEvent::Kind::Down, 600, 300);
  o.pointer(PointerEvent::Kind::Move, 610, 300);
  // Ten pixels at 5 degrees each make 50 degrees.
  EXPECT_NEAR(o.yaw() - yaw, 10 * 250 * 0.02, 1e-3);
  // Far down and up: pitch goes up to its top limit and down to its bottom one.
  o.pointer(PointerEvent::Kind::Move, 610, 2000);
  EXPECT_FLOAT_EQ(o.pitch(), 80);
  o.pointer(PointerEvent::Kind::Move, 610, -2000);
  EXPECT_FLOAT_EQ(o.pitch(), -20);
  // Yaw has no bound.
  for (int i = 1; i <= 3; ++i) o.pointer(PointerEvent::Kind::Move, 610 + i * 200, -2000);
  // The three moves add 600 pixels, or 3000 degrees, to the first 50, so a yaw that wrapped at 360
  // would fail here.
  EXPECT_GT(o.yaw() - yaw, 360);
}

TEST(Orbit, TheAutomaticTurnFollowsGameTime) {
  {
    Orbit still;
    kb::Vec3 p = still.view().world_position();
    still.t.step(30);
    // With no rotation speed given the view must not drift at all, so the positions are compared
    // exactly.
    EXPECT_EQ(still.view().world_position(), p);
  }
  Orbit o(R"("target": "Target", "rotationSpeed": 2)");
  double yaw = o.yaw();
  o.t.step(60);
  // Sixty steps make one second of game time: 2 * 1.0 * 250 * 0.02 = 10 degrees.
  EXPECT_NEAR(o.yaw() - yaw, 2 * 1.0 * 250 * 0.02, 1e-2);
  // With time stopped, frames still run but add no game time, so the turn must stand still.
  o.t->set_time_scale(0);
  yaw = o.yaw();
  o.t.step(30);
  EXPECT_NEAR(o.yaw(), yaw, 1e-6);
}

TEST(Orbit, WithoutATargetTheViewNeverMoves) {
  Orbit o(R"("target": null, "rotationSpeed": 5)",
          R"("position": [4, 5, 6], "rotation": [10, 30, 0])");
  kb::Vec3 p = o.view().world_position();
  o.pointer(PointerEvent::Kind::Down, 600, 300);
  o.pointer(PointerEvent::Kind::Move, 700, 400);
  o.t.step(30);
  // Both a drag and an automatic turn were asked for, and without a target neither may move the
  // view, not even to place it at the start.
  EXPECT_EQ(o.view().world_position(), p);
  EXPECT_EQ(p, (kb::Vec3{4, 5, 6}));
}

TEST(Orbit, AnAuthoredPitchOutsideTheLimitsIsClampedOnlyAfterTheStart) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({"objects": [{"name": "Target"},
    {"name": "View", "rotation": [-10, 0, 0], "components": [{"type": "Rotation", "target": "Target"}]}]})"),
            "");
  t->frame(1.0f / 60);  // start places at 350 degrees, then the late step clamps
  Rotation& r = *t.get<Rotation>("View");
  // The authored -10 is read back as 350, which lies above the top limit, so the result is 80 and
  // not -10.
  EXPECT_FLOAT_EQ(field(r, "y"), 80);
  // At most one full turn is taken off or added before clamping. -400 becomes -40 and then -20,
  // and 370 becomes 10. 720 becomes 360, still above the limit, and ends at 80, where a complete
  // wrap would have given 0.
  for (auto [angle, expect] : {std::pair{-400.0f, -20.0f},
                               {370.0f, 10.0f},
                               {50.0f, 50.0f},
                               {-30.0f, -20.0f},
                               {720.0f, 80.0f}})
    EXPECT_FLOAT_EQ(Rotation::ClampAngle(angle, -20, 80), expect) << angle;
}

TEST(Orbit, OnAHandheldTheFirstFingerDragsAndASecondOneEndsIt) {
  Orbit o(R"("target": "Target")", R"("position": [0, 1, -10], "rotation": [10, 30, 0])", true);
  double yaw = o.yaw();
  o.pointer(PointerEvent::Kind::Down, 600, 300, 1);
  o.pointer(PointerEvent::Kind::Move, 620, 300, 1);
  EXPECT_TRUE(Rotation::isDrag);
  // Touch uses a factor of 0.008 instead of 0.02, so a pixel turns by 2 degrees and 20 pixels by
  // 40.
  EXPECT_NEAR(o.yaw() - yaw, 20 * 250 * 0.008, 1e-3);
  o.pointer(PointerEvent::Kind::Down, 900, 300, 2);
  EXPECT_FALSE(Rotation::isDrag);
  yaw = o.yaw();
  // Both fingers stay down during these steps, and the view must hold still.
  o.t.step(5);
  EXPECT_NEAR(o.yaw(), yaw, 1e-6);
  // The second finger lifted, the first drags on and lifts far from where the second press
  // found it: the release is taken where it was last seen, and the view coasts until the
  // tick without a finger to follow.
  o.pointer(PointerEvent::Kind::Up, 900, 300, 2);
  o.pointer(PointerEvent::Kind::Move, 700, 400, 1);
  o.pointer(PointerEvent::Kind::Up, 700, 400, 1);
  EXPECT_TRUE(Rotation::isDrag);
  // Measured from (620, 300), where the first finger was when the second came down: 700 - 620 = 80
  // and 400 - 300 = 100. Both are large enough for the release to coast.
  EXPECT_FLOAT_EQ(field(o.r(), "xMouseMoved"), 80);
  EXPECT_FLOAT_EQ(field(o.r(), "yMouseMoved"), 100);
  yaw = o.yaw();
  o.t.step();
  EXPECT_NEAR(o.yaw(), yaw, 1e-6);
  o.t.step();
  EXPECT_FALSE(Rotation::isDrag);
}

TEST(Orbit, PressesOnTheUiNeverReachTheView) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({"objects": [{"name": "Target"},
    {"name": "View", "components": [{"type": "Rotation", "target": "Target"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [0, 0], "size": [640, 720]},
       "components": [{"type": "Image"}]}]}]})"),
            "");
  t.step();
  // The panel covers the left 640 units, so this press and the move after it both lie on the
  // panel.
  t->input().queue_pointer(PointerEvent::Kind::Down, 0, {100, 300});
  t.step();
  t->input().queue_pointer(PointerEvent::Kind::Move, 0, {200, 400});
  t.step();
  EXPECT_FALSE(Rotation::isDrag);
  t->input().queue_pointer(PointerEvent::Kind::Up, 0, {200, 400});
  // The release and a new press at x = 900, clear of the panel, share one step. The drag that
  // follows shows that a press on the UI does not block the next one on the view.
  t->input().queue_pointer(PointerEvent::Kind::Down, 0, {900, 300});
  t.step();
  t->input().queue_pointer(PointerEvent::Kind::Move, 0, {950, 300});
  t.step();
  EXPECT_TRUE(Rotation::isDrag);
}

}  // namespace
