// The paint shop of the tuning panel: a palette colour per vehicle, shown on the vehicle on
// display at once, kept in the store, and handed to gameplay when the vehicle is confirmed.
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "showroom/BodyPaint.h"
#include "showroom/MenuCars.h"
#include "showroom/ShowroomActions.h"
#include "state/Keys.h"

using namespace kb;
using showroom::play;

const Material* MenuCars::paint_of(int n) const {
  int stored = prefs().get_int(keys::body_paint(n));
  // Stored as palette position + 1; anything outside the palette is the authored colour.
  int k = stored - 1;
  if (stored == keys::NoPaint || k < 0 || k >= static_cast<int>(CarMaterials.size()))
    return nullptr;
  return CarMaterials[k].get();
}

void MenuCars::paint_vehicle(int n) {
  if (n < 0 || n >= vehicle_count() || n >= static_cast<int>(BodyMaterials.size())) return;
  GameObject* vehicle = spawnableVehicles[n].get();
  const Material* body = BodyMaterials[n].get();
  if (!vehicle || !body) return;
  if (const Material* paint = paint_of(n))
    showroom::paint_body(*vehicle, *body, paint->color);
  else
    showroom::restore_body(*vehicle, *body);
}

void MenuCars::CarColorChanger(int btncolor) {
  play(ColorSound);
  int palette = static_cast<int>(CarMaterials.size());
  if (btncolor != kFactoryPaint && (btncolor < 0 || btncolor >= palette || !CarMaterials[btncolor]))
    return;
  int stored = btncolor == kFactoryPaint ? keys::NoPaint : btncolor + 1;
  prefs().set_int(keys::body_paint(selectedIndex), stored);
  paint_vehicle(selectedIndex);
}

// Gameplay paints the chosen vehicle's body when a colour waits in the store. A vehicle
// without paint must not inherit a colour another vehicle left waiting.
void MenuCars::hand_over_paint() {
  PrefStore& p = prefs();
  if (const Material* paint = paint_of(selectedIndex)) {
    p.set_float(keys::Color1, paint->color.r);
    p.set_float(keys::Color2, paint->color.g);
    p.set_float(keys::Color3, paint->color.b);
    p.set_int(keys::ColorBecomeChange, keys::ColorWaiting);
  } else if (p.get_int(keys::ColorBecomeChange) == keys::ColorWaiting) {
    p.set_int(keys::ColorBecomeChange, keys::ColorNone);
  }
}
