// Ops that need the renderer's state: material.
#include "app/DriverOps.h"
#include "platform/engine/Engine.h"

namespace kb::app {
namespace {

json material(const json& args) {
  object_arg(args);
  throw DriverError("no renderer: this build has no MeshRenderer");
}

}  // namespace

void add_render_ops() { add_driver_op("material", material); }

}  // namespace kb::app
