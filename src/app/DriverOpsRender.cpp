// Ops that need the renderer's state: material.
#include "app/DriverOps.h"
#include "platform/engine/Engine.h"

#if __has_include("platform/engine/MeshRenderer.h")
#include "platform/engine/MeshRenderer.h"
#define KB_HAS_MESH_RENDERER 1
#endif

namespace kb::app {
namespace {

// The material the object's renderer draws with: the shared asset, or the renderer's
// own copy once it has one.
json material(const json& args) {
  GameObject& o = object_arg(args);
#ifdef KB_HAS_MESH_RENDERER
  auto* r = o.get_component<MeshRenderer>();
  if (!r) throw DriverError("no MeshRenderer on \"" + engine().path_of(&o) + "\"");
  Material* m = r->current_material();
  if (!m) return {{"name", nullptr}, {"color", nullptr}, {"texture", nullptr}, {"shared", true}};
  return {{"name", m->name()},
          {"color", to_answer(m->color)},
          {"texture", m->texture ? json(m->texture->name()) : json(nullptr)},
          {"shared", m == r->shared_material()}};
#else
  throw DriverError("no renderer: this build has no MeshRenderer for \"" + engine().path_of(&o) +
                    "\"");
#endif
}

}  // namespace

void add_render_ops() { add_driver_op("material", material); }

}  // namespace kb::app
