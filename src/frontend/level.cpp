#include "frontend/level.h"

#include <algorithm>

#include "frontend/ScreenActions.h"
#include "frontend/Settings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using namespace kb;
using frontend::sdk;
using frontend::set_active;

void level::describe(Describer& d) {
  KB_FIELD(d, levels);
  KB_FIELD(d, loading);
  KB_FIELD(d, LevelPanel);
  KB_FIELD(d, LevelPosition);
  KB_FIELD(d, RightButton);
  KB_FIELD(d, LeftButton);
  KB_FIELD(d, PanelMovement);
  KB_FIELD(d, counter);
  KB_FIELD(d, NumberLevel);
  KB_FIELD(d, Mm);
  KB_FIELD(d, ButtonSound);
  d.method("levelSelect", &level::levelSelect);
  d.method("StartGameFunction", &level::StartGameFunction);
  d.method("RightFunction", &level::RightFunction);
  d.method("LeftFunction", &level::LeftFunction);
  d.method("ModeSelection", &level::ModeSelection);
}

// Levels 1..5 on page 0, 6..10 on page 1, and so on; the bands past 150 are wider.
int level::page_of(int v) {
  if (v >= 1 && v <= 150) return (v - 1) / 5;
  if (v >= 151 && v <= 160) return 30;
  if (v >= 161 && v <= 165) return 31;
  return -1;
}

namespace {

// Where a UI object's pivot sits on the reference screen; a 3D object's world position.
bool pivot_point(const GameObject& o, Vec2& out) {
  auto* rt = o.get_component<RectTransform>();
  if (!rt) return false;
  Rect r = rt->screen_rect();
  out = {r.x + r.w * rt->pivot.x, r.y + r.h * rt->pivot.y};
  return true;
}

// Puts `mover` where `anchor` is: pivot on pivot for UI objects, else world positions.
void move_to(GameObject& mover, const GameObject& anchor) {
  Vec2 from, to;
  auto* rt = mover.get_component<RectTransform>();
  if (rt && pivot_point(mover, from) && pivot_point(anchor, to))
    rt->position = rt->position + (to - from);
  else
    mover.set_world_position(anchor.world_position());
}

}  // namespace

void level::start() {
  frontend::set_volume(Mm, frontend::music_on() ? 1.0f : 0.0f);
  PrefStore& p = prefs();
  for (auto key : {keys::CurrentLevel, keys::OpenLevels1, keys::OpenLevels})
    if (p.get_int(key) == 0) p.set_int(key, 1);
  for (auto& b : levels)
    if (b) b->interactable = false;
  int v = p.get_int(keys::OpenLevels);
  // Progress past the last button (a skip has no cap) unlocks every button there is.
  for (int i = 0; i <= v && i < static_cast<int>(levels.size()); ++i) {
    Button* b = levels[i].get();
    if (!b) continue;
    b->interactable = true;
    if (GameObject* lock = b->game_object().child(1)) lock->set_active(false);
  }
  int page = page_of(v);
  if (page >= 0) {
    // The rule reaches pages this screen may not have: the last one there is stands in.
    int last = static_cast<int>(std::min(LevelPanel.size(), LevelPosition.size())) - 1;
    counter = std::max(0, std::min(page, last));
    show_page();
  }
  // The arrows offer only the pages there are.
  set_active(LeftButton, counter > 0);
  set_active(RightButton, counter + 1 < static_cast<int>(LevelPanel.size()));
}

// Brings the current page into view: PanelMovement goes where its page's anchor is.
void level::show_page() {
  if (counter >= 0 && counter < static_cast<int>(LevelPosition.size()) && PanelMovement &&
      LevelPosition[counter])
    move_to(*PanelMovement, *LevelPosition[counter]);
}

void level::RightFunction() {
  frontend::play(ButtonSound);
  int pages = static_cast<int>(LevelPanel.size());
  if (counter + 1 >= pages) return;  // no page past the last
  set_active(LevelPanel[counter], false);
  ++counter;
  set_active(LevelPanel[counter], true);
  show_page();
  set_active(LeftButton, true);
  if (counter == pages - 1) set_active(RightButton, false);
}

void level::LeftFunction() {
  frontend::play(ButtonSound);
  if (counter <= 0 || counter >= static_cast<int>(LevelPanel.size())) return;
  set_active(LevelPanel[counter], false);
  --counter;
  set_active(LevelPanel[counter], true);
  show_page();
  set_active(RightButton, true);
  if (counter == 0) set_active(LeftButton, false);
}

void level::leave_to(const char* scene) {
  set_active(loading, true);
  engine().load_scene(scene);
}

void level::levelSelect(int LevelNumber) {
  NumberLevel = LevelNumber;
  frontend::play(ButtonSound);
  if (auto* s = sdk()) s->HideBanner();
  prefs().set_int(keys::NewCurrentLevel, NumberLevel);
  leave_to("GamePlay");
}

void level::StartGameFunction() {
  prefs().set_int(keys::NewCurrentLevel, NumberLevel);
  leave_to("GamePlay");
}

void level::ModeSelection() {
  frontend::play(ButtonSound);
  leave_to("MainMenu");
}
