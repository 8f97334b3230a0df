// The gameplay scene rendered offscreen: a real picture, with the vehicle, the barriers
// and the heads-up texts where the scene puts them. Each is found from the scene itself,
// then hidden: the picture must change where it stands, and a text only inside its rect.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "platform/engine/Camera.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/PrefStore.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneManager.h"
#include "render/RenderFixture.h"

namespace {

using kb::render::Pixels;

int changed_inside(const Pixels& a, const Pixels& b, const kb::Rect& r) {
  int n = 0;
  for (int y = std::max(0, int(r.y)); y < std::min(a.height, int(r.y + r.h)); ++y)
    for (int x = std::max(0, int(r.x)); x < std::min(a.width, int(r.x + r.w)); ++x)
      n += std::memcmp(a.at(x, y), b.at(x, y), 3) != 0;
  return n;
}
int changed_total(const Pixels& a, const Pixels& b) {
  return changed_inside(a, b, {0, 0, float(a.width), float(a.height)});
}

class GameplayRender : public kbtest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The gameplay scene is authored content that lands on its own.
    if (!std::filesystem::exists(kbtest::content_dir() / "scenes" / "GamePlay.json"))
      GTEST_SKIP() << "no content/scenes/GamePlay.json yet";
    t.prefs().set_int("NewCurrentLevel", 3);
    t.prefs().set_int("index", 0);
    ASSERT_EQ(t.load("GamePlay"), "");
    t.run(4.0);  // the driving controls show 3 s in
    view = kb::Camera::main_view();
    ASSERT_NE(view, nullptr);
    const kb::Camera* cam = view->get_component<kb::Camera>();
    fov = cam ? cam->fov : 60;
  }
  kb::Vec2 where(kb::Vec3 p) {
    return kbtest::project(view->world_position(), view->world_rotation(), fov, p, 1280, 720);
  }
  bool on_screen(kb::Vec2 p, float margin) {
    return p.x > margin && p.x < 1280 - margin && p.y > margin && p.y < 720 - margin;
  }
  kbtest::TestEngine t;
  kb::GameObject* view = nullptr;
  float fov = 60;
};

TEST_F(GameplayRender, VehicleBarriersAndHudTextsAreWhereTheSceneHasThem) {
  Pixels full = shoot(t.engine());
  std::set<uint32_t> colours;
  for (int y = 0; y < 720; y += 4)
    for (int x = 0; x < 1280; x += 4) {
      const uint8_t* p = full.at(x, y);
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  EXPECT_GT(colours.size(), 200u) << "a real picture, not a cleared screen";

  // The player's vehicle, in front of the chase view.
  kb::VehicleController* car = kb::VehicleSceneManager::get().active_player_vehicle();
  ASSERT_NE(car, nullptr);
  kb::GameObject& body = car->game_object();
  kb::Vec2 c = where(body.world_position());
  ASSERT_TRUE(on_screen(c, 100)) << c.x << ", " << c.y;
  body.set_active(false);
  Pixels without_car = shoot(t.engine());
  body.set_active(true);
  EXPECT_GT(changed_inside(full, without_car, {c.x - 20, c.y - 20, 40, 40}), 1200)
      << "the vehicle covers its place on screen";

  // The nearest barrier the view sees away from the vehicle and the HUD.
  kb::GameObject* barrier = nullptr;
  kb::Vec2 b{};
  float best = 1e9f;
  t->for_each_component([&](kb::Component& comp) {
    auto* r = dynamic_cast<kb::MeshRenderer*>(&comp);
    if (!r || !r->is_active_and_enabled() || !r->game_object().compare_tag("Barrier")) return;
    kb::GameObject& o = r->game_object();
    kb::Vec2 p = where(o.world_position());
    float d = (o.world_position() - view->world_position()).length();
    if (!on_screen(p, 40) || (p - c).length() < 200 || t->ui().hit(p) || d >= best) return;
    best = d, barrier = &o, b = p;
  });
  ASSERT_NE(barrier, nullptr) << "a barrier in view";
  barrier->set_active(false);
  Pixels without_barrier = shoot(t.engine());
  barrier->set_active(true);
  EXPECT_GT(changed_inside(full, without_barrier, {b.x - 3, b.y - 3, 6, 6}), 20)
      << t->path_of(barrier) << " at " << b.x << ", " << b.y;

  // The read-outs: each draws inside its own rect and nowhere else.
  for (const char* path :
       {"Canvas/Hud/LevelBox/LevelImageText", "Canvas/Hud/ChanceBox/ChanceCollisionText",
        "Canvas/Hud/TimerBox/MinutText"}) {
    kb::GameObject* o = t.find(path);
    ASSERT_NE(o, nullptr) << path;
    auto* text = o->get_component<kb::Text>();
    ASSERT_TRUE(text && o->active() && !text->text.empty()) << path;
    kb::Rect r = t->ui().rect_of(*o);
    text->set_enabled(false);
    Pixels without_text = shoot(t.engine());
    text->set_enabled(true);
    int inside = changed_inside(full, without_text, {r.x - 4, r.y - 4, r.w + 8, r.h + 8});
    EXPECT_GT(inside, 30) << path << " \"" << text->text << "\"";
    EXPECT_EQ(changed_total(full, without_text), inside) << path << " draws outside its rect";
  }
  EXPECT_EQ(t.find("Canvas/Hud/LevelBox/LevelImageText")->get_component<kb::Text>()->text, "3");
}

// The controls and labels over the 3D view read on any background: the camera turned
// to a plain white sky, then a black one, each steer button and the side bar's label
// still have a good share of pixels far from the background.
TEST_F(GameplayRender, SteerButtonsAndLabelsStandOutOnAnySky) {
  ASSERT_TRUE(t.find("Canvas/AllDriveButtonPanel")->active());
  for (auto& c : view->components())
    if (c->type().name == "ChaseCamera") c->set_enabled(false);
  view->set_world_rotation(kb::Quat::euler({-85, 0, 0}));
  auto* cam = view->get_component<kb::Camera>();
  ASSERT_NE(cam, nullptr);
  cam->clear = kb::Camera::Clear::SolidColor;
  cam->fog = false;
  const char* controls = "Canvas/AllDriveButtonPanel/LeftController/";
  std::vector<std::string> paths = {std::string(controls) + "SteerLeft",
                                    std::string(controls) + "SteerRight",
                                    "Canvas/AllButtonPanel/DriveLabel"};
  for (kb::Color sky : {kb::Color{1, 1, 1, 1}, kb::Color{0, 0, 0, 1}}) {
    cam->background = sky;
    t.step();
    Pixels p = shoot(t.engine());
    int background = kbtest::brightness(kbtest::pixel(p, 640, 360));
    ASSERT_NEAR(background, sky.r * 765, 30) << "the view shows only the sky";
    for (const std::string& path : paths) {
      kb::GameObject* o = t.find(path);
      ASSERT_TRUE(o && o->active()) << path;
      kb::Rect r = t->ui().rect_of(*o);
      int far = 0, all = 0;
      for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x, ++all)
          far += std::abs(kbtest::brightness(kbtest::pixel(p, x, y)) - background) > 300;
      EXPECT_GT(far, all / 8) << path << " over a sky of " << background;
    }
  }
}

}  // namespace
