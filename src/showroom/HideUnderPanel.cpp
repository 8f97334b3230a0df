/*
 * Copies the panel's active state, inverted, to the listed objects each late update, writing only
 * real changes.
 */
#include "showroom/HideUnderPanel.h"

using namespace kb;

void HideUnderPanel::describe(Describer& d) {
  KB_FIELD(d, panel);
  KB_FIELD(d, hidden);
}

void HideUnderPanel::late_update() {
  GameObject* p = panel.get();
  if (!p) return;
  bool show = !p->active();
  for (auto& o : hidden)
    if (o && o->active_self() != show) o->set_active(show);
}
