#include "showroom/HideUnderPanel.h"

using namespace kb;

void HideUnderPanel::describe(Describer& d) {
  d.field("panel", panel);
  d.field("hidden", hidden);
}

void HideUnderPanel::late_update() {
  GameObject* p = panel.get();
  if (!p) return;
  bool show = !p->active();
  for (auto& o : hidden)
    if (o && o->active_self() != show) o->set_active(show);
}
