#pragma once
// Meshes generated in code (no GL): positions, normals and texture coordinates,
// triangles wound counter-clockwise when seen from outside in a right-handed reading
// of the coordinates (so with the left-handed world, the renderer treats clockwise
// screen winding as the front).
#include <cstdint>
#include <vector>

#include "platform/engine/MeshRenderer.h"

namespace kb::render {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

MeshData make_mesh(MeshKind kind);
// A model's faces, flat-shaded: each face its own corners, normal and texture
// coordinates projected on the face's main plane (one metre a repeat).
MeshData make_mesh(const Model& model);
// The radius of the sphere about the model's origin that holds all its corners.
float model_radius(const Model& model);

}  // namespace kb::render
