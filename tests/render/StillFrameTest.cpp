// A still screen is drawn once: the renderer draws again only when the world, the view
// or the UI would look different.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/engine/AdOverlay.h"
#include "platform/engine/Ui.h"

namespace {

struct StillFrame : kbtest::RenderTest {
  bool draw() { return offscreen_->renderer().render_if_changed(t.engine(), 320, 180, 0); }
  kbtest::TestEngine t;
};

TEST_F(StillFrame, DrawsAgainOnlyWhenThePictureWouldChange) {
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "Cam", "position": [0, 2, -8], "components": [{"type": "Camera", "is_main": true}]},
    {"name": "Cube", "components": [{"type": "MeshRenderer"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Label", "rect": {"anchor": [0.5, 0.5], "size": [400, 80]},
       "components": [{"type": "Text", "text": "READY", "font_size": 40}]}]}]})"),
            "");
  t.step();
  struct Change {
    const char* what;
    std::function<void()> make;
  } changes[] = {
      {"a moved object",
       [&] {
         t.find("Cube")->set_world_position({0, 0.5f, 0});
       }},
      {"a moved camera",
       [&] {
         t.find("Cam")->set_world_position({0, 2, -9});
       }},
      {"a new text", [&] { t.get<kb::Text>("Canvas/Label")->text = "GO"; }},
      {"a hidden element", [&] { t.find("Canvas/Label")->set_active(false); }},
      {"an ad on screen", [&] { kb::ad_overlay().banner.visible = true; }},
  };
  EXPECT_TRUE(draw()) << "the first frame";
  for (auto& c : changes) {
    t.step();
    EXPECT_FALSE(draw()) << "nothing changed before " << c.what;
    c.make();
    t.step();
    EXPECT_TRUE(draw()) << c.what;
  }
  // A plain render always draws, and is the frame compared with next.
  offscreen_->renderer().render(t.engine(), 320, 180, 0);
  EXPECT_FALSE(draw());
  EXPECT_TRUE(offscreen_->renderer().render_if_changed(t.engine(), 640, 360, 0)) << "a new size";
}

}  // namespace
