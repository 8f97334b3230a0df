/*
 * Pedals, sliders, wheels, buttons and view listeners are driven here with made-up pointers: down,
 * move and up take a pointer id and a screen position, and frame() advances the UI before the
 * results are read. The rule running through the tests is that a pointer belongs to whatever it
 * pressed until it is released, wherever it moves meanwhile. Hiding the element, or a second down
 * with the same id, ends that hold early.
 */
#include "UiFixture.h"

namespace kb::ui_test {
namespace {

using ControlsTest = UiTest;
// Fifteen of these make the quarter second the pedal test counts on.
constexpr float kDt = 1.0f / 60;

TEST_F(ControlsTest, TwoFingersHoldTwoPedalsAtOnce) {
  GameObject* root = canvas();
  // Gas covers (1000, 500) to (1150, 650) and brake (100, 500) to (250, 650), so each finger lands
  // on its own pedal.
  auto* gas = image_box("Gas", root, 1000, 500, 150, 150)->add_component<HoldButton>();
  auto* brake = image_box("Brake", root, 100, 500, 150, 150)->add_component<HoldButton>();
  frame();
  down(1, {1050, 550});
  down(2, {150, 550});
  frame();
  EXPECT_TRUE(gas->pressed());
  EXPECT_TRUE(brake->pressed());
  EXPECT_EQ(gas->value, 1);
  EXPECT_EQ(brake->value, 1);
  // Sliding the gas finger off the pedal keeps it held; it is its pointer until released.
  move(1, {640, 100});
  up(2, {150, 550});
  frame();
  EXPECT_EQ(gas->value, 1);
  EXPECT_EQ(brake->value, 0);
  EXPECT_FALSE(brake->pressed());
  // A second finger on the same pedal: it stays down until both let go.
  down(3, {1100, 600});
  // Finger 1 lifts far from the pedal and still counts as its release, but finger 3 keeps the
  // pedal down.
  up(1, {640, 100});
  frame();
  EXPECT_EQ(gas->value, 1);
  up(3, {1100, 600});
  frame();
  EXPECT_EQ(gas->value, 0);
}

// A gradual pedal gains dt / ramp_seconds each frame, here (1/60) / 0.5, about 0.033, up to 1.
TEST_F(ControlsTest, GradualPedalRampsInRealTimeAndDropsAtRelease) {
  GameObject* root = canvas();
  auto* gas = image_box("Gas", root, 0, 0, 100, 100)->add_component<HoldButton>();
  gas->gradual = true;
  gas->ramp_seconds = 0.5f;
  frame();
  eng().set_time_scale(0);  // paused: the pedal still ramps
  down(1, {50, 50});
  for (int i = 0; i < 15; ++i) frame(kDt);  // 0.25 s
  // 0.25 s of a 0.5 s ramp gives 0.5. The tolerance is smaller than one frame's step, so a frame
  // too many or too few would fail.
  EXPECT_NEAR(gas->value, 0.5f, 0.01f);
  // 0.75 s in total, past the end of the ramp: the value must stop at 1.
  for (int i = 0; i < 30; ++i) frame(kDt);
  EXPECT_FLOAT_EQ(gas->value, 1);
  up(1, {50, 50});
  // Release is not ramped: one frame takes it from 1 to 0.
  frame(kDt);
  EXPECT_EQ(gas->value, 0);
}

TEST_F(ControlsTest, HiddenPedalLetsGoAndPressByCodeHoldsIt) {
  GameObject* root = canvas();
  GameObject* panel = eng().create_object("Drive", root);
  auto* gas = image_box("Gas", panel, 0, 0, 100, 100)->add_component<HoldButton>();
  frame();
  down(1, {50, 50});
  frame();
  EXPECT_EQ(gas->value, 1);
  // Hiding the parent releases the pedal at once, with no frame in between, so nothing reads a
  // stuck value.
  panel->set_active(false);
  EXPECT_FALSE(gas->pressed());
  EXPECT_EQ(gas->value, 0);
  panel->set_active(true);
  // Pointer 1 is still down when the pedal comes back, but its old press is gone and moving over
  // the pedal does not renew it.
  move(1, {60, 60});
  up(1, {60, 60});
  frame();
  EXPECT_EQ(gas->value, 0);

  // A press by code needs no pointer and lasts until release is called. Both return an empty
  // string on success and a message when the pedal is already in that state.
  ASSERT_EQ(ui().press(gas->game_object()), "");
  EXPECT_NE(ui().press(gas->game_object()), "");  // already held
  frame();
  EXPECT_EQ(gas->value, 1);
  ASSERT_EQ(ui().release(gas->game_object()), "");
  frame();
  EXPECT_EQ(gas->value, 0);
  EXPECT_NE(ui().release(gas->game_object()), "");  // not held any more
}

TEST_F(ControlsTest, SliderClampsFollowsTheDragAndFillsItsImage) {
  GameObject* root = canvas();
  GameObject* track = image_box("Volume", root, 100, 100, 200, 20);
  auto* slider = track->add_component<Slider>();
  GameObject* fill = image_box("Fill", track, 0, 0, 200, 20);
  // The fill lies over the whole track, so it lets pointers through and the press lands on the
  // track.
  fill->get_component<Image>()->raycast_target = false;
  GameObject* knob = image_box("Knob", track, 0, 0, 20, 20);
  slider->min = 2;
  slider->max = 6;
  slider->fill = fill;
  slider->handle = knob;
  // set_value clamps at once to the range 2 to 6, without waiting for a frame.
  slider->set_value(10);
  EXPECT_EQ(slider->get_value(), 6);
  slider->set_value(-3);
  EXPECT_EQ(slider->get_value(), 2);
  slider->set_value(5);
  frame();
  // Value 5 is (5 - 2) / (6 - 2) = 0.75 of the range, so the knob's centre sits at 100 + 0.75 *
  // 200 = 250.
  EXPECT_FLOAT_EQ(fill->get_component<Image>()->fill_amount, 0.75f);
  EXPECT_NEAR(knob->get_component<RectTransform>()->screen_rect().center().x, 250, 1e-3);

  // Press at a quarter of the track, drag past its right end.
  down(1, {150, 110});
  frame();
  // x 150 is 50 of the track's 200 pixels: 2 + 0.25 * 4 = 3.
  EXPECT_NEAR(slider->value, 3, 1e-4);
  // Both x and y are off the track now. The drag goes on, and the fraction of 1.5 is clamped to 1.
  move(1, {400, 300});
  frame();
  EXPECT_EQ(slider->value, 6);
  EXPECT_FLOAT_EQ(fill->get_component<Image>()->fill_amount, 1);
  move(1, {0, 110});
  up(1, {0, 110});
  frame();
  EXPECT_EQ(slider->value, 2);
  EXPECT_FLOAT_EQ(fill->get_component<Image>()->fill_amount, 0);

  // A value written straight into the field is brought back into range.
  slider->value = 99;
  // A plain field write runs no code, so the clamp happens in the next frame.
  frame();
  EXPECT_EQ(slider->value, 6);
  // Not interactable: drags do nothing.
  slider->interactable = false;
  down(1, {150, 110});
  frame();
  EXPECT_EQ(slider->value, 6);
}

// A report follows a change in value, not a pointer event: the track is 100 pixels wide, so x 50
// gives 0.5, x 200 and x 300 both give 1, and y plays no part.
TEST_F(ControlsTest, SliderReportsEachChangeOfItsValue) {
  GameObject* root = canvas();
  GameObject* target = eng().create_object("Target");
  auto* probe = target->add_component<UiProbe>();
  GameObject* track = image_box("Volume", root, 0, 0, 100, 20);
  auto* slider = track->add_component<Slider>();
  ASSERT_EQ(set_field(*slider, "on_value_changed",
                      Value(std::vector<Value>{binding("Target", "UiProbe", "Ping")})),
            "");
  frame();
  down(1, {50, 10});   // 0.5
  move(1, {50, 15});   // same value: no report
  move(1, {200, 15});  // 1
  move(1, {300, 15});  // still 1 (clamped)
  up(1, {300, 15});
  frame();
  EXPECT_EQ(probe->calls.size(), 2u);
  // set_value follows the same rule: setting the current value is silent, and a new one is
  // reported before the call returns.
  slider->set_value(1);
  EXPECT_EQ(probe->calls.size(), 2u);
  slider->set_value(0.25f);
  EXPECT_EQ(probe->calls.size(), 3u);
}

TEST_F(ControlsTest, SteeringWheelTurnsWithTheDragAndReturnsToCentre) {
  GameObject* root = canvas();
  auto* wheel = image_box("Wheel", root, 100, 400, 200, 200)->add_component<SteeringWheel>();
  wheel->max_angle = 450;
  wheel->degrees_per_pixel = 2.5f;
  wheel->return_speed = 720;
  frame();
  down(1, {200, 500});
  move(1, {290, 480});  // 90 px right
  frame();
  // 90 px * 2.5 = 225 degrees, and value is angle / max_angle = 225 / 450. The 20 px of vertical
  // movement do not count.
  EXPECT_NEAR(wheel->angle, 225, 1e-3);
  EXPECT_NEAR(wheel->value, 0.5f, 1e-5);
  // A second finger on the wheel does not take it over.
  down(2, {150, 450});
  move(2, {0, 450});
  frame();
  EXPECT_NEAR(wheel->value, 0.5f, 1e-5);
  // 700 px would be 1750 degrees; the angle is held at 450, which is value 1.
  move(1, {900, 480});  // far past full lock
  frame();
  EXPECT_EQ(wheel->value, 1);
  move(1, {20, 480});  // full left lock
  frame();
  EXPECT_EQ(wheel->value, -1);
  up(1, {20, 480});
  frame(0.25f);  // capped to 0.1 s: 72 degrees back
  // 720 degrees a second * 0.1 s = 72. Without the cap on the frame time it would be 180.
  EXPECT_NEAR(wheel->angle, -450 + 72, 1e-2);
  // The remaining 378 degrees take six frames at 72 each; the last step must stop at exactly 0 and
  // not swing past it.
  for (int i = 0; i < 10; ++i) frame(0.1f);
  EXPECT_EQ(wheel->angle, 0);
  EXPECT_EQ(wheel->value, 0);
}

TEST_F(ControlsTest, ButtonClicksOnlyWhenReleasedOverIt) {
  GameObject* root = canvas();
  GameObject* target = eng().create_object("Target");
  auto* probe = target->add_component<UiProbe>();
  Button* b = button("B", root, 100, 100, 100, 50);
  b->on_click.push_back({Ref<GameObject>(target), "UiProbe", "Ping", {}});
  frame();
  down(0, {150, 125});
  frame();
  EXPECT_TRUE(b->pressed());
  move(0, {500, 500});
  up(0, {500, 500});  // dragged off: no click
  frame();
  EXPECT_FALSE(b->pressed());
  EXPECT_TRUE(probe->calls.empty());
  down(0, {150, 125});
  move(0, {500, 500});
  // What counts is where the pointer is when released, so leaving the button and returning still
  // clicks.
  move(0, {160, 130});  // back over it
  up(0, {160, 130});
  frame();
  EXPECT_EQ(probe->calls.size(), 1u);
  // Hidden while held: the release is lost with it.
  down(0, {150, 125});
  frame();
  // No frame runs between hiding and showing, so the press has to be dropped by the hiding itself.
  b->game_object().set_active(false);
  b->game_object().set_active(true);
  up(0, {150, 125});
  frame();
  EXPECT_EQ(probe->calls.size(), 1u);
}

TEST_F(ControlsTest, APressWithoutReleaseEndsTheEarlierPress) {
  GameObject* root = canvas();
  auto* gas = image_box("Gas", root, 0, 0, 100, 100)->add_component<HoldButton>();
  auto* brake = image_box("Brake", root, 200, 0, 100, 100)->add_component<HoldButton>();
  frame();
  down(1, {50, 50});
  frame();
  EXPECT_TRUE(gas->pressed());
  // The same pointer id goes down again with no up: gas must let go before brake takes the
  // pointer, or it would stay pressed for good.
  down(1, {250, 50});  // the release of the first press was lost
  frame();
  EXPECT_FALSE(gas->pressed());
  EXPECT_EQ(gas->value, 0);
  EXPECT_TRUE(brake->pressed());
}

TEST_F(ControlsTest, UnclaimedPressesGoToTheViewListeners) {
  GameObject* root = canvas();
  image_box("Panel", root, 0, 0, 200, 200);  // takes pointers, handles nothing
  GameObject* pad = image_box("Pad", root, 300, 0, 200, 200);
  auto* pad_log = pad->add_component<PointerLog>();
  GameObject* cam = eng().create_object("Camera");
  auto* view = cam->add_component<PointerLog>();
  view->takes = false;
  ui().add_view_listener(view);
  ui().add_view_listener(view);  // once only
  frame();

  move(0, {800, 400});  // hover: nobody
  down(0, {800, 400});
  move(0, {810, 405});
  up(0, {820, 410});
  down(1, {50, 50});  // over the panel: swallowed
  move(1, {800, 400});
  up(1, {800, 400});
  down(2, {350, 50});  // over the pad: the pad's stream, even off its rect
  move(2, {900, 50});
  up(2, {900, 50});
  frame();
  // Only pointer 0's press gets here. Hovering is not reported, and a listener registered twice
  // would have logged six events.
  ASSERT_EQ(view->events.size(), 3u);
  EXPECT_EQ(view->events[0].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(view->events[1].kind, PointerEvent::Kind::Move);
  // The delta is measured from the down: (810 - 800, 405 - 400).
  EXPECT_EQ(view->events[1].delta, (Vec2{10, 5}));
  EXPECT_EQ(view->events[2].kind, PointerEvent::Kind::Up);
  ASSERT_EQ(pad_log->events.size(), 3u);
  // The pad ends at x 500, yet it gets the position as it is, not clamped to its rect.
  EXPECT_EQ(pad_log->events[1].position, (Vec2{900, 50}));
  EXPECT_EQ(pad_log->events[2].kind, PointerEvent::Kind::Up);

  ui().remove_view_listener(view);
  down(0, {800, 400});
  up(0, {800, 400});
  frame();
  EXPECT_EQ(view->events.size(), 3u);
}

}  // namespace
}  // namespace kb::ui_test
