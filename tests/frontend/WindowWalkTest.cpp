// The same walk as a player's, in a window of 1920 x 1080: only window events (mouse
// clicks, finger touches, the back key) go in, exactly as SDL hands them to the game; the
// ads show on screen as in the window and the player closes them; every screen is
// photographed on the way (written to $KB_SHOT_DIR when it is set).
#include <gtest/gtest.h>

#include <cmath>

#include "FrontFixture.h"
#include "app/WindowAds.h"
#include "app/WindowInput.h"
#include "gameplay/LevelManagerScript.h"
#include "platform/engine/AdOverlay.h"
#include "platform/vehicle/RacingLine.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneManager.h"
#include "render/RenderFixture.h"
#include "state/Keys.h"

namespace {

constexpr int kW = 1920, kH = 1080;  // the window; the UI is laid out at 1280 x 720
constexpr float kScale = 1.5f;

class WindowWalk : public kbtest::RenderTest {
 protected:
  WindowWalk()
      : f(fronttest::options(false, (dir.path / "prefs.sqlite3").string())), in(f.t.engine()) {
    in.set_window_size(kW, kH);
    kb::ad_overlay().interactive = true;
    ads.begin();
  }

  // One frame as the window runs it: the game, then the ads on screen.
  void frame() {
    f.t.step();
    ads.sync();
    kb::ad_overlay().tick(1.0f / 60);
  }
  void run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) frame();
  }
  bool ad_up() { return kb::ad_overlay().fullscreen.active; }
  // The player waits for the ad's close button and taps it.
  void close_ad() {
    for (int i = 0; i < 1200 && !kb::ad_overlay().close_available(); ++i) frame();
    kb::Vec2 c = kb::AdOverlayState::close_rect().center();
    finger(true, 9, {c.x * kScale, c.y * kScale});
    frame();
    finger(false, 9, {c.x * kScale, c.y * kScale});
    frame();
    EXPECT_FALSE(ad_up());
  }

  // Where an element's centre is in window pixels.
  kb::Vec2 at(const std::string& path) {
    kb::GameObject* o = f.t.find(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    kb::Vec2 c = f.t->ui().rect_of(*o).center();
    return {c.x * kScale, c.y * kScale};
  }
  void mouse(bool down, kb::Vec2 p) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(p.x);
    e.button.y = static_cast<int>(p.y);
    in.handle(e);
  }
  void mouse_move(kb::Vec2 p) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(p.x);
    e.motion.y = static_cast<int>(p.y);
    in.handle(e);
  }
  void finger(bool down, SDL_FingerID id, kb::Vec2 p) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.fingerId = id;
    e.tfinger.x = p.x / kW;
    e.tfinger.y = p.y / kH;
    in.handle(e);
  }
  void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    in.handle(e);
  }
  void click(const std::string& path) {
    kb::Vec2 p = at(path);
    mouse(true, p);
    frame();
    mouse(false, p);
    frame();
  }
  void tap(const std::string& path) {
    kb::Vec2 p = at(path);
    finger(true, 77, p);
    frame();
    finger(false, 77, p);
    frame();
  }
  void back() {
    key(SDL_SCANCODE_ESCAPE, true);
    frame();
    key(SDL_SCANCODE_ESCAPE, false);
    frame();
  }
  void shot() { shoot(f.t.engine(), kW, kH); }

  // Drives the level by touch: a finger on the gas, another on a steer button, toward a
  // point of the racing line 7 m ahead, until the finish.
  bool drive_to_the_finish() {
    const std::string pad = "Canvas/AllDriveButtonPanel/LeftController/";
    auto* level = LevelManagerScript::instance.get();
    if (!level || !level->SaveObject) return false;
    auto* line = level->SaveObject->get_component<kb::RacingLine>();
    if (!line) return false;
    std::vector<kb::Vec3> points = line->world_points();
    size_t target = 1;
    std::string held;
    bool gas = false;
    for (int i = 0; i < 6000; ++i) {
      kb::VehicleController* v = kb::VehicleSceneManager::get().active_player_vehicle();
      if (!v) return false;
      kb::Vec3 pos = v->game_object().world_position();
      kb::Vec3 fwd = v->game_object().forward();
      auto dist = [&](kb::Vec3 p) { return std::hypot(p.x - pos.x, p.z - pos.z); };
      while (target + 1 < points.size() && dist(points[target]) < 7) ++target;
      kb::Vec3 to = points[target];
      double error = std::atan2(to.x - pos.x, to.z - pos.z) - std::atan2(fwd.x, fwd.z);
      while (error > M_PI) error -= 2 * M_PI;
      while (error < -M_PI) error += 2 * M_PI;
      error *= 180 / M_PI;
      std::string want = error > 4 ? "SteerRight" : error < -4 ? "SteerLeft" : "";
      if (want != held) {
        if (!held.empty()) finger(false, 2, at(pad + held));
        if (!want.empty()) finger(true, 2, at(pad + want));
        held = want;
      }
      bool want_gas = v->forward_speed() < (std::fabs(error) > 15 ? 4.0 : 7.0);
      if (want_gas != gas) finger(want_gas, 1, at(pad + "Gas"));
      gas = want_gas;
      if (i == 300) shot();  // on the way
      for (int k = 0; k < 3; ++k) frame();
      if (f.active("Canvas/FailPanel")) return false;
      if (f.active("Canvas/CompletePanel")) {
        if (gas) finger(false, 1, at(pad + "Gas"));
        if (!held.empty()) finger(false, 2, at(pad + held));
        frame();
        return true;
      }
    }
    return false;
  }

  fronttest::TempDir dir;
  fronttest::Front f;
  kb::app::WindowInput in;
  kb::app::WindowAds ads;
};

TEST_F(WindowWalk, FromTheSplashToTheSecondLevelByMouseTouchAndTheBackKey) {
  ASSERT_EQ(f.t.load("Splash"), "");
  run(1);
  shot();
  run(2.2);
  ASSERT_TRUE(f.active("Canvas/PolicyPanel"));
  shot();
  tap("Canvas/PolicyPanel/Card/AgreeButton");
  run(0.2);
  ASSERT_EQ(f.scene(), "MainMenu");
  shot();

  // The back key asks before quitting, with an interstitial over the dialog; No closes it.
  back();
  ASSERT_TRUE(f.active("Canvas/ExitPanel"));
  ASSERT_TRUE(ad_up());
  shot();
  close_ad();
  shot();
  click("Canvas/ExitPanel/Card/NoButton");
  EXPECT_FALSE(f.active("Canvas/ExitPanel"));

  // Settings: the music slider dragged by the mouse, then closed with the back key.
  click("Canvas/MainMenu/SettingsButton");
  ASSERT_TRUE(f.active("Canvas/SettingPanel"));
  const std::string card = "Canvas/SettingPanel/Card/";
  kb::Vec2 from = at(card + "MusicSlider/Handle"), to = at(card + "MusicVolumePlus");
  to.x -= 80 * kScale;
  mouse(true, from);
  frame();
  mouse_move({(from.x + to.x) / 2, from.y});
  frame();
  mouse_move({to.x, from.y});
  frame();
  mouse(false, {to.x, from.y});
  frame();
  EXPECT_GT(f.t.get<kb::Slider>(card + "MusicSlider")->value, 0.9f);
  tap(card + "MusicVolumeMinus");
  shot();
  back();
  EXPECT_FALSE(f.active("Canvas/SettingPanel"));

  // Today's calendar day.
  tap("Canvas/MainMenu/DailyRewardButton");
  tap("Canvas/CalendarPanel/Card/Day1");
  EXPECT_EQ(f.prefs_int(kb::keys::Coins), 50);
  shot();
  back();
  EXPECT_FALSE(f.active("Canvas/CalendarPanel"));

  // Play: the showroom; its back button returns to the menu, the back key too.
  click("Canvas/MainMenu/PlayButton");
  run(1.1);
  ASSERT_FALSE(f.active("Canvas/MainMenu"));
  shot();
  back();
  ASSERT_TRUE(f.active("Canvas/MainMenu")) << "the back key in the showroom";
  tap("Canvas/MainMenu/PlayButton");
  run(1.1);
  tap("Showroom/UI/PlayButtonPanel/SelectButton");
  frame();
  ASSERT_EQ(f.scene(), "LevelSelection");
  shot();

  tap("Canvas/RightButton");
  shot();
  click("Canvas/LeftButton");
  click("Canvas/Header/ModeButton");
  shot();
  back();
  EXPECT_FALSE(f.active("Canvas/ModePanel"));
  click("Canvas/Header/SettingsButton");
  shot();
  back();

  tap("Canvas/PanelMovement/Page00/Level01");
  frame();
  ASSERT_EQ(f.scene(), "GamePlay");
  run(3.2);
  ASSERT_TRUE(drive_to_the_finish());
  EXPECT_EQ(f.prefs_int(kb::keys::OpenLevels), 2);
  // The completion asks for an interstitial: the player closes it, then goes on.
  ASSERT_TRUE(ad_up());
  close_ad();
  shot();
  tap("Canvas/CompletePanel/Card/NextButton");
  frame();
  ASSERT_EQ(f.scene(), "LevelSelection");
  EXPECT_TRUE(f.t.get<kb::Button>("Canvas/PanelMovement/Page00/Level02")->interactable);
  shot();
  back();
  frame();
  EXPECT_EQ(f.scene(), "MainMenu") << "the back key on the level screen";
  shot();
}

TEST_F(WindowWalk, TheLoadingAndAdTestScreens) {
  ASSERT_EQ(f.t.load("Loading"), "");
  run(2.2);
  shot();
  ASSERT_EQ(f.t.load("TulvaneSDK"), "");
  run(0.5);
  shot();
  click("Canvas/BackButton");
  frame();
  EXPECT_EQ(f.scene(), "MainMenu");
}

}  // namespace
