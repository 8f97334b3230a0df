// The paint shop of the tuning panel: a palette colour per vehicle, shown on the vehicle on
// display at once, kept in the store, and handed to gameplay when the vehicle is confirmed.
#include <optional>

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
// A vehicle given back its authored colour after gameplay painted its shared material (which
// keeps a colour for the run) hands the authored colour over, or gameplay would show the old.
void MenuCars::hand_over_paint() {
  PrefStore& p = prefs();
  const Material* paint = paint_of(selectedIndex);
  const Material* body =
      selectedIndex >= 0 && selectedIndex < static_cast<int>(BodyMaterials.size())
          ? BodyMaterials[selectedIndex].get()
          : nullptr;
  std::optional<Color> colour;
  if (paint)
    colour = paint->color;
  else if (body && body->recoloured())
    colour = body->authored_color;
  if (colour) {
    p.set_float(keys::Color1, colour->r);
    p.set_float(keys::Color2, colour->g);
    p.set_float(keys::Color3, colour->b);
    p.set_int(keys::ColorBecomeChange, keys::ColorWaiting);
  } else if (p.get_int(keys::ColorBecomeChange) == keys::ColorWaiting) {
    p.set_int(keys::ColorBecomeChange, keys::ColorNone);
  }
}
