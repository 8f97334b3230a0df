// Ops that need the renderer: material, screenshot.
#include "app/DriverOps.h"
#include "app/WindowAds.h"
#include "platform/engine/AdOverlay.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/render/Offscreen.h"

namespace kb::app {
namespace {

// The material the object's renderer draws with: the shared asset, or the renderer's
// own copy once it has one.
json material(const json& args) {
  GameObject& o = object_arg(args);
  auto* r = o.get_component<MeshRenderer>();
  if (!r) throw DriverError("no MeshRenderer on \"" + engine().path_of(&o) + "\"");
  Material* m = r->current_material();
  if (!m) return {{"name", nullptr}, {"color", nullptr}, {"texture", nullptr}, {"shared", true}};
  return {{"name", m->name()},
          {"color", to_answer(m->color)},
          {"texture", m->texture ? json(m->texture->name()) : json(nullptr)},
          {"shared", m == r->shared_material()}};
}

// A PNG of the current frame: the window's, or the scenes rendered offscreen at the
// headless screen's 1280 x 720 with the ads on screen as a player would see them.
json screenshot(const json& args) {
  std::string file = file_arg(args, "file");
  std::string error;
  AdOverlayState& overlay = ad_overlay();
  AdOverlayState kept = overlay;
  if (!overlay.interactive) WindowAds().sync();  // headless runs keep ads as state only
  bool ok = render::save_screenshot(file, &error);
  overlay = kept;
  if (!ok) throw DriverError("screenshot: " + error);
  return {{"file", file}};
}

}  // namespace

void add_render_ops() {
  add_driver_op("material", material);
  add_driver_op("screenshot", screenshot);
}

}  // namespace kb::app
