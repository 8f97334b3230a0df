#pragma once
// Draws a mesh generated in code with a material. The material field is the shared
// asset; material_instance() gives this renderer a copy of its own, so a change made
// through it shows on this object only.
#include <memory>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"

namespace kb {

// Meshes of unit size centred on the origin: "box" 1 x 1 x 1; "plane" 1 x 1 in the
// x-z plane facing +y; "cylinder" and "cone" 1 across and 1 high along y; "sphere" 1
// across; "wheel" 1 across and 1 wide along x (the axle).
enum class MeshKind : int { Box, Cylinder, Plane, Wheel, Cone, Sphere, Count };
// Known mesh names; Count when unknown.
MeshKind mesh_kind_from_name(std::string_view name);
const char* mesh_kind_name(MeshKind kind);

class MeshRenderer : public Component {
  KB_COMPONENT(MeshRenderer)
 public:
  std::string mesh = "box";
  AssetRef<Model> model;  // when set, drawn instead of `mesh`
  AssetRef<Material> material;
  bool cast_shadow = true;
  // Ground surfaces take the shadows of the objects above them.
  bool receive_shadow = false;

  void describe(Describer& d) override;
  void awake() override;

  MeshKind mesh_kind() const { return mesh_kind_from_name(mesh); }
  // This renderer's own copy of the shared material, made on first use.
  Material* material_instance();
  Material* shared_material() const { return material.get(); }
  // What is drawn: the own copy while it belongs to the current shared material,
  // otherwise the shared material.
  Material* current_material() const;
  bool has_instance() const { return current_material() != shared_material(); }

 private:
  std::shared_ptr<Material> instance_;
};

}  // namespace kb
