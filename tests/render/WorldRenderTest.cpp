// The world as the main camera sees it, rendered offscreen and checked by the colours
// at the places the scene puts things.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/engine/Camera.h"
#include "platform/render/Mat4.h"

namespace {

using kbtest::pixel;
using kbtest::Rgb;

// A camera looking along +z over a green ground: a red box straight ahead, a blue box
// to its right (+x), a white box up high, the sun from behind the camera's left.
constexpr const char* kWorld = R"({
  "assets": {"materials": {
    "Ground": {"color": [0.2, 0.6, 0.2, 1]},
    "Red": {"color": [0.9, 0.1, 0.1, 1]},
    "Blue": {"color": [0.1, 0.2, 0.9, 1]},
    "White": {"color": [1, 1, 1, 1]}}},
  "objects": [
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Cam", "position": [0, 3, -6], "rotation": [15, 0, 0],
     "components": [{"type": "Camera", "is_main": true, "fog": false}]},
    {"name": "Ground", "scale": [200, 1, 200],
     "components": [{"type": "MeshRenderer", "mesh": "plane", "material": "Ground",
                     "receive_shadow": true}]},
    {"name": "RedBox", "position": [0, 0.5, 4],
     "components": [{"type": "MeshRenderer", "mesh": "box", "material": "Red"}]},
    {"name": "BlueBox", "position": [4, 0.5, 4],
     "components": [{"type": "MeshRenderer", "mesh": "box", "material": "Blue"}]},
    {"name": "HighBox", "position": [-3, 4, 6], "scale": [1.5, 1.5, 1.5],
     "components": [{"type": "MeshRenderer", "mesh": "box", "material": "White",
                     "cast_shadow": false}]}
  ]})";

class WorldRender : public kbtest::RenderTest {
 protected:
  // Where the main camera shows a world point, in pixels from the top left, worked out
  // by hand: the camera's own basis and the vertical field of view.
  static kb::Vec2 where(const kb::Camera& cam, kb::Vec3 p, int w, int h) {
    kb::Quat q = cam.rotation();
    kb::Vec3 d = p - cam.position();
    float x = d.dot(q.rotate({1, 0, 0})), y = d.dot(q.rotate({0, 1, 0})),
          z = d.dot(q.rotate({0, 0, 1}));
    float t = std::tan(cam.fov * kb::kDegToRad / 2);
    float nx = x / (z * t * w / h), ny = y / (z * t);
    return {(nx + 1) * 0.5f * w, (1 - ny) * 0.5f * h};
  }
};

TEST_F(WorldRender, ObjectsShowWhereTheSceneAndCameraPutThem) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kWorld), "");
  t.step();
  kb::render::Pixels p = shoot(t.engine());
  ASSERT_EQ(p.width, 1280);
  const kb::Camera& cam = *kb::Camera::main();

  kb::Vec2 red = where(cam, {0, 0.5f, 4}, 1280, 720);
  kb::Vec2 blue = where(cam, {4, 0.5f, 4}, 1280, 720);
  kb::Vec2 high = where(cam, {-3, 4, 6}, 1280, 720);
  EXPECT_GT(blue.x, 640 + 100) << "+x is on the right";
  EXPECT_TRUE(kbtest::reddish(pixel(p, red.x, red.y))) << pixel(p, red.x, red.y);
  EXPECT_TRUE(kbtest::bluish(pixel(p, blue.x, blue.y))) << pixel(p, blue.x, blue.y);
  Rgb white = pixel(p, high.x, high.y);
  EXPECT_GT(kbtest::brightness(white), 450) << white;
  // The left of the picture shows neither box's colour.
  EXPECT_FALSE(kbtest::bluish(pixel(p, 1280 - blue.x, blue.y)));

  // Ground below the horizon, sky above it, brighter towards the horizon's colour.
  EXPECT_TRUE(kbtest::greenish(pixel(p, 200, 650))) << pixel(p, 200, 650);
  Rgb sky = pixel(p, 640, 10);
  EXPECT_GT(sky.b, sky.r) << sky;
  EXPECT_FALSE(kbtest::greenish(sky)) << sky;
}

TEST_F(WorldRender, LitFacesDifferFromShadedFacesAndBoxesCastGroundShadows) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kWorld), "");
  t.step();
  kb::render::Pixels p = shoot(t.engine());
  const kb::Camera& cam = *kb::Camera::main();
  // The sun shines from behind the camera's left (it travels towards +z and +x): the
  // white box's front takes it, its right side (+x) gets the ambient light only.
  kb::Vec2 front = where(cam, {-3, 4, 6 - 0.75f}, 1280, 720);
  kb::Vec2 side = where(cam, {-3 + 0.75f, 4, 6 + 0.3f}, 1280, 720);
  Rgb lit = pixel(p, front.x, front.y), dark = pixel(p, side.x, side.y);
  EXPECT_GT(kbtest::brightness(lit), kbtest::brightness(dark) + 150) << lit << " vs " << dark;

  // The shadow of the red box falls beyond it along the light; the same patch of ground
  // without the box is bright.
  kb::Vec3 dir = t.find("Sun")->forward();
  kb::Vec3 beyond = kb::Vec3{0, 0, 4} + kb::Vec3{dir.x, 0, dir.z}.normalized() * 1.2f;
  kb::Vec2 s = where(cam, beyond, 1280, 720);
  Rgb shadow = pixel(p, s.x, s.y);
  ASSERT_TRUE(kbtest::greenish(shadow)) << "ground, not the box: " << shadow;
  t.find("RedBox")->set_active(false);
  kb::render::Pixels q = shoot(t.engine());
  Rgb bare = pixel(q, s.x, s.y);
  EXPECT_LT(shadow.g, bare.g * 0.8) << shadow << " vs " << bare;
}

TEST_F(WorldRender, SharedAndOwnMaterialChangesShowOnTheRightObjects) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({
    "assets": {"materials": {"Paint": {"color": [0.9, 0.1, 0.1, 1], "unlit": true}}},
    "objects": [
      {"name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera", "is_main": true,
        "clear": 1, "background": [0, 0, 0, 1], "fog": false}]},
      {"name": "L", "position": [-1.5, 0, 0],
       "components": [{"type": "MeshRenderer", "material": "Paint"}]},
      {"name": "R", "position": [1.5, 0, 0],
       "components": [{"type": "MeshRenderer", "material": "Paint"}]}]})"),
            "");
  t.step();
  const kb::Camera& cam = *kb::Camera::main();
  kb::Vec2 l = where(cam, {-1.5f, 0, -0.5f}, 1280, 720),
           r = where(cam, {1.5f, 0, -0.5f}, 1280, 720);
  t.get<kb::MeshRenderer>("R")->material_instance()->color = {0.1f, 0.9f, 0.1f, 1};
  kb::render::Pixels p = shoot(t.engine());
  EXPECT_TRUE(kbtest::reddish(pixel(p, l.x, l.y))) << pixel(p, l.x, l.y);
  EXPECT_TRUE(kbtest::greenish(pixel(p, r.x, r.y))) << pixel(p, r.x, r.y);
  t.get<kb::MeshRenderer>("L")->shared_material()->color = {0.1f, 0.1f, 0.9f, 1};
  p = shoot(t.engine());
  EXPECT_TRUE(kbtest::bluish(pixel(p, l.x, l.y))) << pixel(p, l.x, l.y);
  EXPECT_TRUE(kbtest::greenish(pixel(p, r.x, r.y))) << "its own copy keeps its colour";
}

TEST_F(WorldRender, ManyObjectsShareOneDrawCallPerMeshAndTexture) {
  kbtest::TestEngine t;
  std::string objects;
  for (int i = 0; i < 300; ++i) {
    objects += R"(,{"name": "B)" + std::to_string(i) + R"(", "position": [)" +
               std::to_string(i % 20 - 10) + ", 0.5, " + std::to_string(i / 20 * 2 + 3) +
               R"(], "components": [{"type": "MeshRenderer", "mesh": ")" +
               (i % 2 ? "box" : "cone") + R"(", "material": ")" + (i % 3 ? "A" : "B") + R"("}]})";
  }
  ASSERT_EQ(t.load_text(R"({"assets": {"textures": {"Chk": {"generator": "checker"}},
      "materials": {"A": {"color": [1, 0, 0, 1]}, "B": {"color": [0, 0, 1, 1], "texture": "Chk"}}},
      "objects": [{"name": "Cam", "position": [0, 6, -8], "rotation": [25, 0, 0],
                   "components": [{"type": "Camera", "is_main": true}]})" +
                        objects + "]}"),
            "");
  t.step();
  shoot(t.engine());
  EXPECT_EQ(stats().instances, 300);
  // Sky, then box and cone in two textures each, drawn once and once more as shadows.
  EXPECT_LE(stats().draw_calls, 1 + 4 + 4);
}

TEST_F(WorldRender, OnlyWhatTheViewCanShowIsDrawn) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "is_main": true, "fog_start": 20,
                                      "fog_end": 50}]},
      {"name": "Ahead", "position": [0, 0, 10], "components": [{"type": "MeshRenderer"}]},
      {"name": "Behind", "position": [0, 0, -10], "components": [{"type": "MeshRenderer"}]},
      {"name": "FarLeft", "position": [-40, 0, 10], "components": [{"type": "MeshRenderer"}]},
      {"name": "InTheFog", "position": [0, 0, 80], "components": [{"type": "MeshRenderer"}]},
      {"name": "Big", "position": [0, 0, -3], "scale": [2, 2, 8],
       "components": [{"type": "MeshRenderer"}]}]})"),
            "");
  t.step();
  shoot(t.engine());
  // Ahead, and the long box reaching past the camera; not what is behind, beside the
  // view or past the fog's end.
  EXPECT_EQ(stats().instances, 2);
  t.get<kb::Camera>("Cam")->fog = false;
  shoot(t.engine());
  EXPECT_EQ(stats().instances, 3);
}

TEST_F(WorldRender, ResizedViewKeepsTheCameraCentreAndWidensTheView) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kWorld), "");
  t.step();
  kb::render::Pixels wide = shoot(t.engine(), 1600, 600);
  ASSERT_EQ(wide.width, 1600);
  const kb::Camera& cam = *kb::Camera::main();
  kb::Vec2 red = where(cam, {0, 0.5f, 4}, 1600, 600);
  kb::Vec2 blue = where(cam, {4, 0.5f, 4}, 1600, 600);
  EXPECT_TRUE(kbtest::reddish(pixel(wide, red.x, red.y))) << pixel(wide, red.x, red.y);
  EXPECT_TRUE(kbtest::bluish(pixel(wide, blue.x, blue.y))) << pixel(wide, blue.x, blue.y);
}

}  // namespace

namespace {

// A white unlit slab turned 20 degrees on a black background: a multisampled picture
// blends the pixels its slanted edges cross, a plain one has only black and white. Left
// to the driver, a picture is multisampled on a GPU and plain under software GL.
TEST_F(WorldRender, SlantedEdgesAreSmoothedWhenMultisampled) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({
    "assets": {"materials": {"Lamp": {"color": [1, 1, 1, 1], "unlit": true}}},
    "objects": [
      {"name": "Cam", "position": [0, 0, -5], "components": [
        {"type": "Camera", "is_main": true, "clear": 1, "background": [0, 0, 0, 1], "fog": false}]},
      {"name": "Slab", "rotation": [0, 0, 20], "scale": [2, 2, 0.1], "components": [
        {"type": "MeshRenderer", "material": "Lamp", "cast_shadow": false}]}]})"),
            "");
  t.step();
  for (int asked : {4, 0, kb::render::kAutoMsaa}) {
    SCOPED_TRACE("samples asked: " + std::to_string(asked));
    kb::render::Offscreen off;
    ASSERT_EQ(off.open(kbtest::content_dir(), 320, 180, asked), "");
    if (asked == kb::render::kAutoMsaa) {
      EXPECT_EQ(off.samples(), kb::render::is_software_gl() ? 1 : 4);
    }
    off.render(t.engine());
    kb::render::Pixels p = off.read();
    int blended = 0, white = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        int b = kbtest::brightness(pixel(p, x, y));
        blended += b > 60 && b < 700;
        white += b >= 700;
      }
    ASSERT_GT(white, 2000) << "the slab is in view";
    if (off.samples() > 1) {
      EXPECT_GT(blended, 80) << "its edges are anti-aliased";
    } else {
      EXPECT_EQ(blended, 0) << "a plain picture has hard edges";
    }
  }
}

}  // namespace

namespace {

// A model is drawn where its object stands, in its material, and only from the side its
// faces face: a card of one square face towards the camera shows, turned away it does
// not (the renderer culls faces seen from behind).
TEST_F(WorldRender, AModelIsDrawnFacingTheWayItsFacesAreWound) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({
    "assets": {
      "materials": {"Lamp": {"color": [0.1, 0.3, 1, 1], "unlit": true}},
      "models": {"Card": {"vertices": [[-1, -1, 0], [-1, 1, 0], [1, 1, 0], [1, -1, 0]],
                          "faces": [[0, 1, 2, 3]]}}},
    "objects": [
      {"name": "Cam", "position": [0, 0, -6], "components": [
        {"type": "Camera", "is_main": true, "clear": 1, "background": [0, 0, 0, 1], "fog": false}]},
      {"name": "Card", "position": [0, 0, 0], "components": [
        {"type": "MeshRenderer", "model": "Card", "material": "Lamp", "cast_shadow": false}]}]})"),
            "");
  t.step();
  kb::render::Pixels p = shoot(t.engine(), 320, 180);
  const kb::Camera& cam = *kb::Camera::main();
  kb::Vec2 middle = where(cam, {0.3f, 0.2f, 0}, 320, 180);
  EXPECT_TRUE(kbtest::bluish(pixel(p, middle.x, middle.y))) << pixel(p, middle.x, middle.y);
  kb::Vec2 beside = where(cam, {2.5f, 0, 0}, 320, 180);
  EXPECT_LT(kbtest::brightness(pixel(p, beside.x, beside.y)), 30) << "nothing beside it";
  t.find("Card")->set_world_rotation(kb::Quat::euler({0, 180, 0}));
  t.step();
  p = shoot(t.engine(), 320, 180);
  EXPECT_LT(kbtest::brightness(pixel(p, middle.x, middle.y)), 30) << "seen from behind";
}

}  // namespace
