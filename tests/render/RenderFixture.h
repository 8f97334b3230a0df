#pragma once
// One offscreen GL context for the render tests, and pixel helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "TestEngine.h"
#include "platform/render/Offscreen.h"

namespace kbtest {

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    offscreen_ = new kb::render::Offscreen();
    open_error_ = offscreen_->open(content_dir());
  }
  static void TearDownTestSuite() {
    delete offscreen_;
    offscreen_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(open_error_, "") << "no offscreen GL context"; }

  // Renders the engine's scenes and reads the picture back.
  // With KB_SHOT_DIR set, each picture is also written there as <test>-<n>.png.
  kb::render::Pixels shoot(kb::Engine& engine, int w = 1280, int h = 720) {
    offscreen_->render(engine, w, h);
    kb::render::Pixels p = offscreen_->read();
    if (const char* dir = std::getenv("KB_SHOT_DIR")) {
      auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      kb::render::write_png(std::string(dir) + "/" + info->test_suite_name() + "." + info->name() +
                                "-" + std::to_string(++shots_) + ".png",
                            p);
    }
    return p;
  }
  const kb::render::RenderStats& stats() const { return offscreen_->renderer().stats(); }

  int shots_ = 0;
  static inline kb::render::Offscreen* offscreen_ = nullptr;
  static inline std::string open_error_;
};

// Where a camera at `eye` shows a world point, in pixels from the top left, worked out
// by hand from the camera's own basis and its vertical field of view.
inline kb::Vec2 project(kb::Vec3 eye, kb::Quat q, float fov, kb::Vec3 p, int w, int h) {
  kb::Vec3 d = p - eye;
  float x = d.dot(q.rotate({1, 0, 0})), y = d.dot(q.rotate({0, 1, 0})),
        z = d.dot(q.rotate({0, 0, 1}));
  float t = std::tan(fov * kb::kDegToRad / 2);
  if (z <= 0.01f) return {-1e6f, -1e6f};
  return {(x / (z * t * w / h) + 1) * 0.5f * w, (1 - y / (z * t)) * 0.5f * h};
}

struct Rgb {
  int r, g, b;
};
inline Rgb pixel(const kb::render::Pixels& p, int x, int y) {
  const uint8_t* d = p.at(x, y);
  return {d[0], d[1], d[2]};
}
inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
  return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
// Red, green or blue clearly stronger than the other two.
inline bool reddish(Rgb c) { return c.r > 120 && c.r > c.g * 2 && c.r > c.b * 2; }
inline bool greenish(Rgb c) { return c.g > 60 && c.g > c.r * 1.3 && c.g > c.b * 1.3; }
inline bool bluish(Rgb c) { return c.b > 120 && c.b > c.r * 1.6 && c.b > c.g * 1.3; }
inline bool yellowish(Rgb c) { return c.r > 150 && c.g > 150 && c.b < 90; }
inline int brightness(Rgb c) { return c.r + c.g + c.b; }

}  // namespace kbtest
