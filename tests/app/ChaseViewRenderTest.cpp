// A scene whose only view is the vehicle kit's chase camera is drawn from it: the engine
// finds that view by type name, so this needs the vehicle's types beside the renderer.
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "render/RenderFixture.h"

namespace {

using kbtest::pixel;
using kbtest::Rgb;

using WorldRender = kbtest::RenderTest;

TEST_F(WorldRender, SceneWithOnlyAChaseCameraIsSeenFromIt) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({"objects": [
      {"name": "Main Camera", "position": [0, 3, -7], "components": [{"type": "ChaseCamera"}]}]})"),
            "");
  t.step(3);
  kb::GameObject* view = kb::Camera::main_view();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->name(), "Main Camera");
  kb::render::Pixels p = shoot(t.engine());
  EXPECT_EQ(stats().views, 1);
  Rgb top = pixel(p, 640, 5);
  EXPECT_GT(top.b, 150) << "the sky, not the empty screen: " << top;
}

}  // namespace
