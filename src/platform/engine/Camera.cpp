/*
 * Describes the camera's authored fields and answers which object the screen is seen from. The
 * lookups ask the current engine each time and keep no result, and without an engine they give an
 * empty list or null.
 */
#include "platform/engine/Camera.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace kb {

void Camera::describe(Describer& d) {
  KB_FIELD(d, fov);
  // Named by hand, because the described names differ from the members' names.
  d.field("near", near_plane);
  d.field("far", far_plane);
  KB_FIELD(d, is_main);
  KB_FIELD(d, render_to_texture);
  KB_FIELD(d, texture_size);
  KB_FIELD(d, mirror);
  KB_FIELD(d, clear);
  KB_FIELD(d, background);
  KB_FIELD(d, sky_top);
  KB_FIELD(d, fog);
  KB_FIELD(d, fog_start);
  KB_FIELD(d, fog_end);
}

std::vector<Camera*> Camera::enabled_cameras() {
  std::vector<Camera*> out;
  if (Engine::exists())
    Engine::current().for_each_enabled<Camera>([&](Camera& c) { out.push_back(&c); });
  return out;
}

Camera* Camera::main() {
  Camera* found = nullptr;
  if (Engine::exists())
    Engine::current().for_each_enabled<Camera>([&](Camera& c) {
      // The walk visits every enabled camera but keeps the first match, so a second main camera
      // has no effect.
      if (!found && c.is_main && !c.render_to_texture) found = &c;
    });
  return found;
}

GameObject* Camera::main_view() {
  if (Camera* c = main()) return &c->game_object();
  for (Camera* c : enabled_cameras())
    if (!c->render_to_texture) return &c->game_object();
  if (!Engine::exists()) return nullptr;
  // The vehicle kit lists its chase cameras' enabled components.
  const TypeInfo* chase = TypeRegistry::find("ChaseCamera");
  // A negative enabled_list means the type was given no list number, so there is no list to ask
  // for.
  if (!chase || chase->enabled_list < 0) return nullptr;
  const auto& chasers = Engine::current().enabled_of(*chase);
  return chasers.empty() ? nullptr : &chasers.front()->game_object();
}

Vec3 Camera::position() const { return game_object().world_position(); }
Quat Camera::rotation() const { return game_object().world_rotation(); }

}  // namespace kb
