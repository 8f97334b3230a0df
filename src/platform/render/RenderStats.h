#pragma once
// Counts of one rendered frame.
#include <cstddef>

namespace kb::render {

// What the renderer holds on the GPU (in system memory under a software driver), bytes.
struct GpuMemory {
  size_t textures = 0;  // texture assets (with their mipmaps) and the font atlas
  size_t meshes = 0;    // the generated meshes, one of each kind for every object
  size_t targets = 0;   // render targets: the mirrors' (and the offscreen picture's)
  size_t buffers = 0;   // per-frame instance and UI vertex buffers
  size_t total() const { return textures + meshes + targets + buffers; }
};

struct RenderStats {
  int draw_calls = 0;
  int instances = 0;  // mesh renderers drawn, summed over views
  int triangles = 0;
  int views = 0;  // world views drawn (main camera and mirror cameras)
  int ui_quads = 0;
  int ui_batches = 0;
};

}  // namespace kb::render
