#include "showroom/BodyPaint.h"

#include "platform/engine/MeshRenderer.h"

namespace showroom {

namespace {

template <class F>
void for_body_renderers(kb::GameObject& o, const kb::Material& body, const F& fn) {
  for (auto& c : o.components())
    if (auto* r = dynamic_cast<kb::MeshRenderer*>(c.get()); r && r->alive())
      if (r->shared_material() == &body) fn(*r);
  for (kb::GameObject* child : o.children()) for_body_renderers(*child, body, fn);
}

}  // namespace

void paint_body(kb::GameObject& vehicle, const kb::Material& body, kb::Color colour) {
  colour.a = 1;
  for_body_renderers(vehicle, body,
                     [&](kb::MeshRenderer& r) { r.material_instance()->color = colour; });
}

void restore_body(kb::GameObject& vehicle, const kb::Material& body) {
  // Gameplay paints the shared material, which keeps that colour for the run: the authored
  // colour then needs a copy of its own too.
  for_body_renderers(vehicle, body, [&](kb::MeshRenderer& r) {
    if (r.has_instance() || body.recoloured()) r.material_instance()->color = body.authored_color;
  });
}

}  // namespace showroom
