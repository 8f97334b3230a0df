/*
 * Turns mesh names into kinds and decides which material a renderer draws with. The private copy
 * remembers the shared asset it came from, and both material methods compare that with the current
 * field, so assigning another material retires the copy.
 */
#include "platform/engine/MeshRenderer.h"

#include <array>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace kb {

namespace {
// Indexed by MeshKind, so the order must follow the enum: "wheel" at index 3 is MeshKind::Wheel.
constexpr std::array<const char*, static_cast<int>(MeshKind::Count)> kMeshNames = {
    "box", "cylinder", "plane", "wheel", "cone", "sphere"};
}

MeshKind mesh_kind_from_name(std::string_view name) {
  for (size_t i = 0; i < kMeshNames.size(); ++i)
    if (name == kMeshNames[i]) return static_cast<MeshKind>(i);
  return MeshKind::Count;
}

const char* mesh_kind_name(MeshKind kind) {
  int i = static_cast<int>(kind);
  return i >= 0 && i < static_cast<int>(MeshKind::Count) ? kMeshNames[i] : "unknown";
}

void MeshRenderer::describe(Describer& d) {
  KB_FIELD(d, mesh);
  KB_FIELD(d, model);
  KB_FIELD(d, material);
  KB_FIELD(d, cast_shadow);
  KB_FIELD(d, receive_shadow);
}

void MeshRenderer::awake() {
  if (!model && mesh_kind() == MeshKind::Count)
    log::error("MeshRenderer on '" + game_object().name() + "': unknown mesh '" + mesh +
               "', drawn as a box");
}

Material* MeshRenderer::material_instance() {
  if (!material) return nullptr;
  // Replacing the copy frees the old one, so a pointer returned earlier must not be kept across a
  // material change.
  if (!instance_ || instance_->copied_from != material.shared()) {
    const Material& shared = *material;
    // Copied field by field: a field added to Material is missing from instances until it is added
    // here.
    instance_ = std::make_shared<Material>(shared.name() + " (Instance)");
    instance_->color = shared.color;
    instance_->texture = shared.texture;
    instance_->texture_scale = shared.texture_scale;
    instance_->unlit = shared.unlit;
    instance_->emission = shared.emission;
    instance_->copied_from = material.shared();
  }
  return instance_.get();
}

Material* MeshRenderer::current_material() const {
  if (instance_ && material && instance_->copied_from == material.shared()) return instance_.get();
  return material.get();
}

}  // namespace kb
