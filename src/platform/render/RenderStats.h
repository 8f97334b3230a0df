#pragma once
// Counts of one rendered frame.
namespace kb::render {

struct RenderStats {
  int draw_calls = 0;
  int instances = 0;  // mesh renderers drawn, summed over views
  int triangles = 0;
  int views = 0;  // world views drawn (main camera and mirror cameras)
  int ui_quads = 0;
  int ui_batches = 0;
};

}  // namespace kb::render
