#pragma once
// The 3D pass: every visible mesh renderer drawn with one instanced draw call per mesh
// and texture, lit by one directional light with ambient, over a sky gradient, with
// fog and flat shadows on the ground surfaces.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/MeshRenderer.h"
#include "platform/render/Gl.h"
#include "platform/render/Mat4.h"
#include "platform/render/RenderStats.h"

namespace kb {
class Engine;
class Camera;
class GameObject;
}  // namespace kb

namespace kb::render {

class TextureCache;
struct MeshData;

struct Vec4 {
  float x, y, z, w;
};

// A view: where from, how wide, and what is behind the world.
struct ViewSetup {
  Vec3 position{0, 2, -10};
  Quat rotation;
  float fov = 60, near_plane = 0.3f, far_plane = 1000;
  bool sky = true;
  Color background{0.72f, 0.82f, 0.92f, 1};
  Color sky_top{0.33f, 0.55f, 0.85f, 1};
  bool fog = true;
  float fog_start = 60, fog_end = 400;
  static ViewSetup from(const Camera& camera);
};

class WorldRenderer {
 public:
  WorldRenderer() = default;
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  bool init();
  // Gathers the renderers and the light of the live scenes; once a frame.
  void collect(const Engine& engine, TextureCache& textures);
  // Draws the gathered world into the bound framebuffer (width x height).
  void draw(const ViewSetup& view, int width, int height, RenderStats& stats);

  int instance_count() const { return instance_count_; }
  size_t mesh_bytes() const;
  size_t instance_bytes() const { return upload_bytes_; }
  // A hash of what was gathered: equal for two frames that draw the same world.
  uint64_t signature() const;

 private:
  static constexpr int kFloatsPerInstance = 24;
  enum Flags : uint8_t { kReceive = 1, kCast = 2, kTransparent = 4, kTextured = 8 };
  struct Batch {
    int mesh = 0;
    GLuint texture = 0;
    uint8_t flags = 0;
    std::vector<float> data;   // kFloatsPerInstance per instance
    std::vector<Vec4> bounds;  // per instance: centre and radius of a sphere around it
    int count = 0;
    // The instances one view sees: where they start in the uploaded buffer, how many.
    size_t first = 0;
    int visible = 0;
  };
  struct Mesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei index_count = 0;
    size_t bytes = 0;  // its vertex and index buffers
  };
  struct LightSetup {
    Vec3 direction = Vec3{0.35f, -0.8f, 0.45f}.normalized();
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    Color ambient{0.42f, 0.45f, 0.5f, 1};
    float shadow_strength = 0.45f;
    float shadow_height = 0;
  };

  static Mesh upload(const MeshData& data);
  const Mesh& mesh_of(int id) const;
  // The mesh of a model (made on first use), and the radius that holds it.
  int model_mesh(const std::shared_ptr<Model>& model, float& radius);
  // Frees the meshes of models that are gone.
  void sweep_models();
  void walk(const GameObject& o, Vec3 parent_pos, Quat parent_rot, Vec3 parent_scale,
            TextureCache& textures, bool& have_light);
  void add(const MeshRenderer& r, const Mat4& model, TextureCache& textures);
  void bind_instances(const Mesh& mesh, size_t first);
  // Uploads the instances inside the view's frustum (and before its fog's end).
  void cull_and_upload(const Mat4& view_proj, const ViewSetup& view);
  void draw_batches(bool transparent, const Mat4& view_proj, const ViewSetup& view,
                    RenderStats& stats);
  void draw_shadows(const Mat4& view_proj, const ViewSetup& view, RenderStats& stats);
  void draw_sky(const ViewSetup& view, float aspect, RenderStats& stats);

  std::array<Mesh, static_cast<int>(MeshKind::Count)> meshes_{};
  // Models: mesh ids from MeshKind::Count up, kept while the model lives.
  struct ModelSlot {
    std::weak_ptr<Model> model;
    int id = 0;
    float radius = 0;
  };
  std::unordered_map<const Model*, ModelSlot> model_slots_;
  std::vector<Mesh> model_meshes_;
  std::vector<int> free_ids_;
  GLuint lit_ = 0, plain_ = 0, shadow_ = 0, sky_ = 0;
  // Uniform locations of those programs, looked up once they link.
  struct LitUniforms {
    GLint view_proj = -1, tex = -1, to_light = -1, light_color = -1, ambient = -1, camera = -1,
          fog = -1, fog_color = -1;
  };
  struct ShadowUniforms {
    GLint view_proj = -1, flatten = -1, strength = -1, camera = -1, fog = -1;
  };
  struct SkyUniforms {
    GLint right = -1, up = -1, forward = -1, tan = -1, horizon = -1, top = -1;
  };
  LitUniforms lit_u_, plain_u_;
  ShadowUniforms shadow_u_;
  SkyUniforms sky_u_;
  GLuint instance_vbo_ = 0, empty_vao_ = 0;
  std::vector<Batch> batches_;
  std::unordered_map<uint64_t, size_t> batch_index_;
  std::vector<float> upload_;
  int instance_count_ = 0;
  size_t upload_bytes_ = 0;
  LightSetup light_;
};

}  // namespace kb::render
