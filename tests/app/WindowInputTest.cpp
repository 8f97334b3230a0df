// Window events into the engine: positions in reference pixels at any window size,
// several touches at once, keys, focus loss, and presses on a full-screen ad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "app/WindowInput.h"
#include "platform/engine/AdOverlay.h"

namespace {

SDL_Event mouse_button(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event key(SDL_Scancode code, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = code;
  e.key.repeat = repeat;
  return e;
}

// Gas on the right, steering buttons on the left, a button in the middle.
constexpr const char* kControls = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Gas", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [1100, 500],
                             "size": [150, 200]},
     "components": [{"type": "Image"}, {"type": "HoldButton"}]},
    {"name": "Left", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [30, 500],
                              "size": [150, 200]},
     "components": [{"type": "Image"}, {"type": "HoldButton"}]}]}]})";

TEST(WindowInput, MousePositionsAreReferencePixelsAtAnyWindowSize) {
  struct Case {
    int w, h, x, y;
    kb::Vec2 expected;
  };
  const std::vector<Case> cases = {
      {1280, 720, 640, 360, {640, 360}},
      {2560, 1440, 1280, 720, {640, 360}},    // twice the size
      {1920, 720, 320 + 100, 50, {100, 50}},  // wider: the layout sits in the middle
      {640, 480, 320, 240, {640, 360}},       // narrower: scaled to the width, centred
  };
  for (const Case& c : cases) {
    kbtest::TestEngine t;
    kb::app::WindowInput in(t.engine());
    in.set_window_size(c.w, c.h);
    in.handle(mouse_button(true, c.x, c.y));
    t.step();
    EXPECT_NEAR(t->input().pointer_position().x, c.expected.x, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(t->input().pointer_position().y, c.expected.y, 0.01) << c.w << "x" << c.h;
    EXPECT_TRUE(t->input().pointer_held());
  }
}

TEST(WindowInput, TwoFingersHoldTwoControlsAtOnceAndIdsAreReused) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kControls), "");
  kb::app::WindowInput in(t.engine());
  in.set_window_size(1280, 720);
  in.handle(finger(SDL_FINGERDOWN, 7001, 1175 / 1280.0f, 600 / 720.0f));
  in.handle(finger(SDL_FINGERDOWN, 9002, 100 / 1280.0f, 600 / 720.0f));
  // SDL's mouse copy of a touch is not a second pointer.
  SDL_Event copy = mouse_button(true, 1175, 600);
  copy.button.which = SDL_TOUCH_MOUSEID;
  in.handle(copy);
  t.step();
  ASSERT_EQ(t->input().touch_count(), 2);
  EXPECT_EQ(t->input().touches()[0].id, 1);
  EXPECT_EQ(t->input().touches()[1].id, 2);
  EXPECT_FALSE(t->input().pointer_held());
  EXPECT_TRUE(t.get<kb::HoldButton>("Canvas/Gas")->pressed());
  EXPECT_TRUE(t.get<kb::HoldButton>("Canvas/Left")->pressed());

  in.handle(finger(SDL_FINGERUP, 7001, 1175 / 1280.0f, 600 / 720.0f));
  in.handle(finger(SDL_FINGERDOWN, 5003, 1175 / 1280.0f, 650 / 720.0f));
  t.step();
  EXPECT_TRUE(t.get<kb::HoldButton>("Canvas/Left")->pressed()) << "the other finger still holds";
  EXPECT_EQ(t->input().touch_count(), 2);
  bool reused = false;
  for (auto& touch : t->input().touches()) reused = reused || touch.id == 1;
  EXPECT_TRUE(reused) << "a new finger takes the lowest free id";
}

TEST(WindowInput, KeysDriveTheEngineRepeatsDoNotAndFocusLossLetsGo) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kControls), "");
  kb::app::WindowInput in(t.engine());
  in.set_window_size(1280, 720);
  in.handle(key(SDL_SCANCODE_W, true));
  in.handle(key(SDL_SCANCODE_LEFT, true));
  in.handle(key(SDL_SCANCODE_ESCAPE, true));
  in.handle(mouse_button(true, 1175, 600));
  t.step();
  EXPECT_TRUE(t->input().key(kb::Key::W));
  EXPECT_TRUE(t->input().key(kb::Key::Left));
  EXPECT_TRUE(t->input().back_key_down());
  EXPECT_TRUE(t.get<kb::HoldButton>("Canvas/Gas")->pressed());
  in.handle(key(SDL_SCANCODE_W, true, true));
  t.step();
  EXPECT_FALSE(t->input().key_down(kb::Key::W)) << "a held key's repeats are not presses";

  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  in.handle(lost);
  t.step();
  EXPECT_FALSE(t->input().key(kb::Key::W));
  EXPECT_FALSE(t->input().key(kb::Key::Left));
  EXPECT_FALSE(t.get<kb::HoldButton>("Canvas/Gas")->pressed()) << "no gas stuck down";

  EXPECT_FALSE(in.take_screenshot_request());
  in.handle(key(SDL_SCANCODE_F12, true));
  EXPECT_TRUE(in.take_screenshot_request());
  EXPECT_FALSE(in.take_screenshot_request());
}

TEST(WindowInput, FullScreenAdTakesNewPressesButHeldControlsStillLetGo) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kControls), "");
  kb::app::WindowInput in(t.engine());
  in.set_window_size(1280, 720);
  in.handle(finger(SDL_FINGERDOWN, 1, 1175 / 1280.0f, 600 / 720.0f));  // gas held
  t.step();
  ASSERT_TRUE(t.get<kb::HoldButton>("Canvas/Gas")->pressed());

  std::vector<std::string> ended;
  kb::AdFullscreenView ad;
  ad.countdown = 0;
  ad.end = [&](const std::string& how) { ended.push_back(how); };
  kb::ad_overlay().show_fullscreen(ad);
  // A press on the steering button lands on the ad instead.
  in.handle(finger(SDL_FINGERDOWN, 2, 100 / 1280.0f, 600 / 720.0f));
  t.step();
  EXPECT_FALSE(t.get<kb::HoldButton>("Canvas/Left")->pressed());
  // The gas finger lifts during the ad: the pedal lets go.
  in.handle(finger(SDL_FINGERUP, 1, 1175 / 1280.0f, 600 / 720.0f));
  t.step();
  EXPECT_FALSE(t.get<kb::HoldButton>("Canvas/Gas")->pressed());
  // The back key closes the ad and does not reach the game.
  in.handle(key(SDL_SCANCODE_ESCAPE, true));
  t.step();
  EXPECT_EQ(ended, std::vector<std::string>{"close"});
  EXPECT_FALSE(t->input().back_key_down());
  // The finger that pressed on the ad lifts after it closed: nothing reaches the game.
  in.handle(finger(SDL_FINGERUP, 2, 100 / 1280.0f, 600 / 720.0f));
  t.step();
  EXPECT_EQ(in.engine_pointers(), 0u);
}

}  // namespace
