/*
 * Overlapping boxes show which object ui().hit finds at a screen point, and which buttons
 * ui().click agrees to press. hit returns the last drawn object that takes pointers there, or null
 * for the 3D view. click applies the same test to a button: it runs the bindings and returns an
 * empty string, or runs nothing and returns the reason. Flags, sort order and visibility are read
 * at the time of the call, so several checks change them without another frame.
 */
#include "UiFixture.h"

namespace kb::ui_test {
namespace {

using HitTest = UiTest;

// Drawing goes depth first: a parent, then its children, then its next sibling. Later therefore
// covers Child although Child is nested deeper.
TEST_F(HitTest, TopmostIsTheLastDrawnUnderThePoint) {
  GameObject* root = canvas();
  GameObject* back = image_box("Back", root, 0, 0, 600, 600);
  GameObject* child = image_box("Child", back, 100, 100, 100, 100);  // drawn over its parent
  GameObject* later = image_box("Later", root, 150, 150, 100, 100);  // drawn over Back's subtree
  frame();
  EXPECT_EQ(ui().hit({50, 50}), back);
  EXPECT_EQ(ui().hit({120, 120}), child);
  // (160, 160) lies in all three boxes, so only draw order decides.
  EXPECT_EQ(ui().hit({160, 160}), later);   // over both Child and Back
  EXPECT_EQ(ui().hit({700, 50}), nullptr);  // the 3D view
  // Edges belong to the rect.
  EXPECT_EQ(ui().hit({600, 600}), back);
  EXPECT_EQ(ui().hit({600.5f, 600}), nullptr);
}

// Ghost, Hidden, UnderHidden and Disabled are all drawn after Back and cover it fully, so if one
// of them wrongly took pointers, hit would return it instead of Back.
TEST_F(HitTest, OnlyActiveEnabledRaycastTargetsTakePointers) {
  GameObject* root = canvas();
  GameObject* back = image_box("Back", root, 0, 0, 400, 400);
  GameObject* ghost = image_box("Ghost", root, 0, 0, 400, 400);
  ghost->get_component<Image>()->raycast_target = false;
  GameObject* label = box("Label", root, 0, 0, 100, 100);
  label->add_component<Text>();  // texts let pointers through by default
  GameObject* hidden = image_box("Hidden", root, 0, 0, 400, 400);
  hidden->set_active(false);
  GameObject* hidden_parent = eng().create_object("HiddenParent", root);
  image_box("UnderHidden", hidden_parent, 0, 0, 400, 400);
  // UnderHidden keeps its own active flag; it drops out only because its parent is hidden.
  hidden_parent->set_active(false);
  GameObject* disabled = image_box("Disabled", root, 0, 0, 400, 400);
  disabled->get_component<Image>()->set_enabled(false);
  frame();
  EXPECT_EQ(ui().hit({50, 50}), back);
  label->get_component<Text>()->raycast_target = true;
  EXPECT_EQ(ui().hit({50, 50}), label);
  EXPECT_EQ(ui().hit({150, 150}), back);
}

TEST_F(HitTest, CanvasesStackBySortOrderThenFileOrder) {
  // Created first but sorted highest, so file order alone would put it at the bottom.
  GameObject* top = canvas("Top", 5);
  GameObject* a = canvas("A", 0);
  GameObject* b = canvas("B", 0);
  GameObject* on_top = image_box("OnTop", top, 0, 0, 100, 100);
  GameObject* in_a = image_box("InA", a, 0, 0, 200, 200);
  GameObject* in_b = image_box("InB", b, 0, 0, 150, 150);
  frame();
  EXPECT_EQ(ui().hit({50, 50}), on_top);
  // (120, 120) is outside OnTop but inside both InA and InB; with equal sort orders the later
  // canvas wins. At (180, 180) only InA is left.
  EXPECT_EQ(ui().hit({120, 120}), in_b);
  EXPECT_EQ(ui().hit({180, 180}), in_a);
  top->get_component<Canvas>()->set_enabled(false);
  EXPECT_EQ(ui().hit({50, 50}), in_b);
  // A lower sort order now outweighs B being created later.
  b->get_component<Canvas>()->sort_order = -1;
  EXPECT_EQ(ui().hit({50, 50}), in_a);
}

TEST_F(HitTest, PanelOverAButtonBlocksItsClickUntilHidden) {
  GameObject* root = canvas();
  GameObject* target = eng().create_object("Target");
  auto* probe = target->add_component<UiProbe>();
  Button* play = button("Play", root, 100, 100);
  ASSERT_EQ(
      set_field(*play, "on_click", Value(std::vector<Value>{binding("Target", "UiProbe", "Ping")})),
      "");
  GameObject* panel = image_box("Panel", root, 0, 0, 640, 720);  // drawn after, on top
  frame();

  // The message names the covering object by its path.
  std::string err = ui().click(play->game_object());
  EXPECT_NE(err.find("covered by Canvas/Panel"), std::string::npos) << err;
  // A real press on the same spot lands on the panel, not the button.
  down(1, {150, 125});
  up(1, {150, 125});
  frame();
  EXPECT_TRUE(probe->calls.empty());

  panel->set_active(false);
  EXPECT_EQ(ui().click(play->game_object()), "");
  down(1, {150, 125});
  up(1, {150, 125});
  frame();
  // One Ping from click and one from the real press; the blocked attempts were not saved up to run
  // later.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Ping", "Ping"}));
}

TEST_F(HitTest, ClickRefusesInactiveNotInteractableAndEmptySpots) {
  GameObject* root = canvas();
  GameObject* target = eng().create_object("Target");
  auto* probe = target->add_component<UiProbe>();
  Button* b = button("B", root, 100, 100);
  ASSERT_EQ(
      set_field(*b, "on_click", Value(std::vector<Value>{binding("Target", "UiProbe", "Ping")})),
      "");
  frame();
  // Each state is undone before the next is tried, so each message has a single cause.
  b->interactable = false;
  EXPECT_NE(ui().click(b->game_object()).find("not interactable"), std::string::npos);
  b->interactable = true;
  b->game_object().set_active(false);
  EXPECT_NE(ui().click(b->game_object()).find("not active"), std::string::npos);
  b->game_object().set_active(true);
  b->game_object().get_component<Image>()->raycast_target = false;
  EXPECT_NE(ui().click(b->game_object()).find("no pointer"), std::string::npos);
  EXPECT_TRUE(probe->calls.empty());
  b->game_object().get_component<Image>()->raycast_target = true;
  EXPECT_EQ(ui().click(b->game_object()), "");
  EXPECT_EQ(probe->calls.size(), 1u);

  // An icon on the button is part of it: a click on it still reaches the button.
  image_box("Icon", &b->game_object(), 25, 0, 50, 50);
  // The icon takes pointers itself and spans x 125 to 175 over the button, so the hit must be
  // passed up from child to parent.
  EXPECT_EQ(ui().click(b->game_object()), "");
  EXPECT_EQ(probe->calls.size(), 2u);
}

}  // namespace
}  // namespace kb::ui_test
