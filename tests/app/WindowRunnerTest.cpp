// The windowed runner on SDL's offscreen video driver: frames run, the picture is the
// scene, quitting ends the loop, and with no display it says how to run headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TestEngine.h"
#include "app/PngFile.h"
#include "app/WindowRunner.h"
#include "platform/engine/Application.h"
#include "platform/render/Offscreen.h"

namespace {

// An unlit red box at the origin faces a camera four units away, so the picture's centre is red
// without any light. The 80-pixel-high title hangs from the top edge, so row 40 runs through its
// letters.
constexpr const char* kScene = R"({
  "assets": {"materials": {"Red": {"color": [0.9, 0.1, 0.1, 1], "unlit": true}}},
  "objects": [
    {"name": "Cam", "position": [0, 0, -4],
     "components": [{"type": "Camera", "is_main": true, "clear": 1, "background": [0, 0, 0, 1]}]},
    {"name": "Box", "components": [{"type": "MeshRenderer", "material": "Red"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Title", "rect": {"anchor": [0.5, 0], "pivot": [0.5, 0], "size": [600, 80]},
       "components": [{"type": "Text", "text": "LEVEL 1", "font_size": 60}]}]}]})";

// Sets an environment variable for one test and puts it back after.
class EnvVar {
 public:
  // A null value unsets the variable. The name is kept as a bare pointer, so it must outlive this
  // object; the tests pass literals.
  EnvVar(const char* name, const char* value) : name_(name) {
    // Copied before the change, because setenv or unsetenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty when the variable was not set at all, which differs from set to an empty string: the
  // destructor then unsets it.
  std::optional<std::string> old_;
};

using kbtest::Png;
using kbtest::read_png;

std::string temp_png(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("kb_") + name + ".png")).string();
}

TEST(WindowRunner, RunsFramesAndItsLastPictureIsTheScene) {
  // Declared before the engine, so the variable is restored only after the engine is destroyed.
  EnvVar driver("SDL_VIDEODRIVER", "offscreen");
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kScene), "");
  std::string shot = temp_png("window_last");
  // A picture left by an earlier run must not pass for this one.
  std::filesystem::remove(shot);
  kb::app::WindowOptions o;
  o.max_frames = 4;
  o.sound = false;
  o.final_screenshot = shot;
  ASSERT_EQ(kb::app::run_window(t.engine(), o), 0);
  EXPECT_EQ(t->frame_count(), 4u);
  Png p = read_png(shot);
  ASSERT_EQ(p.w, 1280);
  ASSERT_EQ(p.h, 720);
  const unsigned char* centre = p.at(640, 360);
  EXPECT_GT(centre[0], 180);
  EXPECT_LT(centre[1], 60);
  int text = 0;
  // Green above 200 picks out letters, since the box has little green (0.1) and the background
  // none. Columns 400 to 879 lie within the title's 340 to 940.
  for (int x = 400; x < 880; ++x) text += p.at(x, 40)[1] > 200;
  EXPECT_GT(text, 20) << "the title's letters at the top";
}

TEST(WindowRunner, QuitEndsTheLoop) {
  EnvVar driver("SDL_VIDEODRIVER", "offscreen");
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kScene), "");
  // Asked before the loop starts, the quit still lets one frame run, then stops well short of
  // max_frames.
  t->app().quit();
  kb::app::WindowOptions o;
  o.max_frames = 100;
  o.sound = false;
  EXPECT_EQ(kb::app::run_window(t.engine(), o), 0);
  EXPECT_EQ(t->frame_count(), 1u);
}

TEST(WindowRunner, WithoutADisplayItSaysHowToRunHeadless) {
  EnvVar driver("SDL_VIDEODRIVER", nullptr);
  EnvVar x("DISPLAY", nullptr);
  EnvVar wayland("WAYLAND_DISPLAY", nullptr);
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kScene), "");
  testing::internal::CaptureStderr();
  // Default options have to do here, since the run must give up before its first frame.
  int code = kb::app::run_window(t.engine());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.find("there is no display"), std::string::npos) << err;
  EXPECT_NE(err.find("kerbside --headless"), std::string::npos) << err;
  EXPECT_EQ(t->frame_count(), 0u);
}

TEST(Screenshot, WithoutAWindowTheSceneIsRenderedOffscreen) {
  EnvVar driver("SDL_VIDEODRIVER", "offscreen");
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kScene), "");
  // No window loop runs here, so the test steps the one frame itself.
  t.step();
  std::string shot = temp_png("offscreen");
  std::filesystem::remove(shot);
  std::string error;
  ASSERT_TRUE(kb::render::save_screenshot(shot, &error)) << error;
  Png p = read_png(shot);
  ASSERT_EQ(p.w, 1280);
  EXPECT_GT(p.at(640, 360)[0], 180);
  EXPECT_FALSE(kb::render::save_screenshot("/no/such/folder/x.png", &error));
  EXPECT_EQ(error, "cannot write '/no/such/folder/x.png'");
}

}  // namespace
