#include "platform/engine/Camera.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace kb {

namespace {
std::vector<Ref<Camera>>& registry() {
  static std::vector<Ref<Camera>> cameras;
  static bool hooked = [] {
    Engine::on_reset([] { cameras.clear(); });
    return true;
  }();
  (void)hooked;
  return cameras;
}
void forget(Camera* c) {
  auto& r = registry();
  r.erase(std::remove_if(r.begin(), r.end(),
                         [c](const Ref<Camera>& ref) { return !ref || ref.get() == c; }),
          r.end());
}
}  // namespace

void Camera::describe(Describer& d) {
  d.field("fov", fov);
  d.field("near", near_plane);
  d.field("far", far_plane);
  d.field("is_main", is_main);
  d.field("render_to_texture", render_to_texture);
  d.field("texture_size", texture_size);
  d.field("mirror", mirror);
  d.field("clear", clear);
  d.field("background", background);
  d.field("sky_top", sky_top);
  d.field("fog", fog);
  d.field("fog_start", fog_start);
  d.field("fog_end", fog_end);
}

void Camera::on_enable() {
  forget(this);
  registry().emplace_back(this);
}
void Camera::on_disable() { forget(this); }
void Camera::on_destroy() { forget(this); }

std::vector<Camera*> Camera::enabled_cameras() {
  std::vector<Camera*> out;
  for (auto& ref : registry())
    if (Camera* c = ref.get(); c && c->is_active_and_enabled()) out.push_back(c);
  return out;
}

Camera* Camera::main() {
  for (auto& ref : registry())
    if (Camera* c = ref.get();
        c && c->is_main && !c->render_to_texture && c->is_active_and_enabled())
      return c;
  return nullptr;
}

GameObject* Camera::main_view() {
  if (Camera* c = main()) return &c->game_object();
  for (Camera* c : enabled_cameras())
    if (!c->render_to_texture) return &c->game_object();
  if (!Engine::exists()) return nullptr;
  const TypeInfo* chase = TypeRegistry::find("ChaseCamera");
  if (!chase) return nullptr;
  GameObject* found = nullptr;
  Engine::current().for_each_component([&](Component& c) {
    if (!found && &c.type() == chase && c.is_active_and_enabled()) found = &c.game_object();
  });
  return found;
}

Vec3 Camera::position() const { return game_object().world_position(); }
Quat Camera::rotation() const { return game_object().world_rotation(); }

}  // namespace kb
