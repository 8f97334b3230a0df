#include "frontend/Loading.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"

using namespace kb;

void Loading::describe(Describer& d) {
  KB_FIELD(d, sceneToLoad);
  KB_FIELD(d, fillImag);
  d.method("_Loading", &Loading::_Loading);
}

void Loading::start() {
  engine().set_time_scale(1);
  async = engine().load_scene_async(sceneToLoad);
  async->set_allow_activation(false);
  _Loading();
}

void Loading::_Loading() {
  // A scene that cannot be loaded was logged when the load began; the screen stays.
  if (!async || async->failed()) return;
  Image* bar = fillImag.get();
  if (async->progress() >= 0.9f) {
    auto finish = [this] { async->set_allow_activation(true); };
    if (!bar) return finish();
    tween::fill_amount(*bar, 1.0f, 1.0f).on_complete(*this, finish);
    return;
  }
  auto again = [this] { invoke("_Loading", 0.5f); };
  if (!bar) return again();
  // The progress never falls, but the bar must not go back even if it did.
  float to = std::max(bar->fill_amount, async->progress());
  tween::fill_amount(*bar, to, 1.0f).on_complete(*this, again);
}
