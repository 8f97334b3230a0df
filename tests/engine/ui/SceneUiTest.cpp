// UI authored as scene content: rects, bindings and template copies as the loader builds them.
#include "UiFixture.h"

namespace kb::ui_test {
namespace {

using SceneUiTest = UiTest;

// Two kinds of target path are used. Those starting with ".." are followed from the button itself,
// so ".." is Row and "../Mark" is Btn's sibling; "Canvas/List" is followed from the top of the
// scene. Row sits under an inactive parent and is only ever seen through its copies.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [
        { "name": "List", "rect": { "anchor": [0, 0], "pivot": [0, 0], "position": [0, 0],
                                    "size": [400, 720] } },
        { "name": "Templates", "active": false, "children": [
          { "name": "Row", "rect": { "anchor": [0, 0], "pivot": [0, 0], "size": [400, 100] },
            "components": [ { "type": "UiProbe" } ],
            "children": [
              { "name": "Mark" },
              { "name": "Btn", "rect": { "anchor": [1, 0.5], "pivot": [1, 0.5], "size": [80, 40] },
                "components": [
                  { "type": "Image" },
                  { "type": "Button", "on_click": [
                      { "target": "..", "component": "UiProbe", "method": "TakeInt", "arg": 3 },
                      { "target": "../Mark", "component": "GameObject", "method": "SetActive",
                        "arg": false } ] } ] } ] } ] },
        { "name": "Close", "rect": { "anchor": [1, 0], "pivot": [1, 0], "position": [-10, 10],
                                     "size": [60, 60] },
          "components": [ { "type": "Image" },
                          { "type": "Button", "on_click": [
                              { "target": "Canvas/List", "component": "GameObject",
                                "method": "SetActive", "arg": false } ] } ] }
      ] }
  ]
})";

TEST_F(SceneUiTest, AuthoredButtonsLayOutAndClick) {
  ASSERT_EQ(t_.load_text(kScene), "");
  t_.step();
  GameObject* close = t_.find("Canvas/Close");
  ASSERT_NE(close, nullptr);
  Rect r = ui().rect_of(*close);
  // Anchor and pivot are both the top right corner, so the right edge is at 1280 - 10 and the left
  // edge 60 further in.
  EXPECT_FLOAT_EQ(r.x, 1280 - 10 - 60);
  EXPECT_FLOAT_EQ(r.y, 10);
  // The middle of the rect, which runs from (1210, 10) to (1270, 70).
  EXPECT_EQ(ui().hit({1240, 40}), close);
  // A real tap on the close button.
  down(1, {1240, 40});
  up(1, {1240, 40});
  t_.step();
  EXPECT_FALSE(t_.find("Canvas/List")->active_self());
}

TEST_F(SceneUiTest, CopiedRowButtonsCallTheirOwnRow) {
  ASSERT_EQ(t_.load_text(kScene), "");
  t_.step();
  GameObject* tmpl = t_.find("Canvas/Templates/Row");
  GameObject* list = t_.find("Canvas/List");
  ASSERT_NE(tmpl, nullptr);
  std::vector<GameObject*> rows;
  for (int i = 0; i < 3; ++i) {
    // The copy goes under List, which is active, so it is visible although its template is not.
    GameObject* row = eng().instantiate(*tmpl, list);
    // Rows are 100 high, so steps of 110 keep them from overlapping and a click can reach one row
    // only.
    row->get_component<RectTransform>()->position = {0, 110.0f * i};
    rows.push_back(row);
  }
  t_.step();
  GameObject* btn = rows[1]->find_child("Btn");
  ASSERT_NE(btn, nullptr);
  Rect r = ui().rect_of(*btn);
  // Btn hangs at the middle of the row's right edge: x is 400 - 80, and y is the row's 110 plus
  // (100 - 40) / 2.
  EXPECT_FLOAT_EQ(r.x, 320);
  EXPECT_FLOAT_EQ(r.y, 110 + 30);
  ASSERT_EQ(ui().click(*btn), "");
  for (int i = 0; i < 3; ++i) {
    // Only the middle row may have a call and a hidden Mark; a path still bound to the template or
    // to another copy would show up in the wrong place.
    auto& calls = rows[i]->get_component<UiProbe>()->calls;
    EXPECT_EQ(calls.size(), i == 1 ? 1u : 0u) << "row " << i;
    EXPECT_EQ(rows[i]->find_child("Mark")->active_self(), i != 1) << "row " << i;
  }
  EXPECT_TRUE(tmpl->get_component<UiProbe>()->calls.empty());
  EXPECT_TRUE(tmpl->find_child("Mark")->active_self());
}

}  // namespace
}  // namespace kb::ui_test
