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

}  // namespace kb::render
