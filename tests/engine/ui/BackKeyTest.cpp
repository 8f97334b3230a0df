// The back key presses the first listed button a pointer could press now: a dialog's button
// before the screen's own, nothing hidden, locked or covered, and one button per press.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ui.h"

namespace {

// Two screens' worth of buttons: a dialog over the screen, and a second BackKey (another
// part of the scene) whose button is always pressable. Each button counts its clicks in
// its own Text.
constexpr const char* kScreen = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"},
     {"type": "BackKey", "buttons": ["Canvas/Dialog/No", "Canvas/Locked", "Canvas/Back"]}],
   "children": [
    {"name": "Back", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [0, 0], "size": [100, 60]},
     "components": [{"type": "Image"}, {"type": "Text"},
                    {"type": "Button", "on_click": [{"target": "Canvas/Back", "component": "Text",
                                                     "method": "Count"}]}]},
    {"name": "Locked", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [200, 0], "size": [100, 60]},
     "components": [{"type": "Image"}, {"type": "Button", "interactable": false}]},
    {"name": "Dialog", "active": false, "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [0, 0], "size": [1280, 720]},
     "components": [{"type": "Image"}], "children": [
      {"name": "No", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [600, 300], "size": [100, 60]},
       "components": [{"type": "Image"},
                      {"type": "Button", "on_click": [{"target": "Canvas/Dialog", "component": "GameObject",
                                                       "method": "SetActive", "arg": false}]}]}]}]},
  {"name": "Other", "components": [{"type": "Canvas", "sort_order": -1},
     {"type": "BackKey", "buttons": ["Other/Always"]}], "children": [
    {"name": "Always", "rect": {"anchor": [0, 0], "pivot": [0, 0], "position": [1000, 600], "size": [100, 60]},
     "components": [{"type": "Image"}, {"type": "Button", "on_click": [
        {"target": "Other/Always", "component": "GameObject", "method": "SetActive", "arg": false}]}]}]}]})";

class BackKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(t.load_text(kScreen), "");
    t.step();
  }
  void back() {
    t->input().queue_key(kb::Key::Escape, true);
    t.step();
    t->input().queue_key(kb::Key::Escape, false);
    t.step();
  }
  bool active(const char* path) { return t.find(path)->active(); }
  kbtest::TestEngine t;
};

TEST_F(BackKeyTest, ClosesTheDialogFirstThenTakesTheScreensBackButtonOnePressAtATime) {
  // Counting clicks of Back: its binding calls a method Text does not have, which logs an
  // error naming it, once per click.
  auto clicks = [] { return kbtest::TestEngine::count_logged("Text has no method 'Count'"); };
  t.find("Canvas/Dialog")->set_active(true);
  back();
  EXPECT_FALSE(active("Canvas/Dialog")) << "the dialog's No first";
  EXPECT_EQ(clicks(), 0) << "Back lies under the dialog: covered";
  EXPECT_TRUE(active("Other/Always")) << "one press, one button";
  back();
  EXPECT_EQ(clicks(), 1) << "the locked button is passed over";
  EXPECT_TRUE(active("Other/Always"));

  // With nothing of the first list pressable, the other BackKey takes the press.
  t.find("Canvas/Back")->set_active(false);
  back();
  EXPECT_FALSE(active("Other/Always"));
  // Nothing pressable at all: the key does nothing, and holding it presses nothing more.
  t->input().queue_key(kb::Key::Escape, true);
  t.step(5);
  EXPECT_EQ(clicks(), 1);
}

}  // namespace
