/*
 * Draws the live scenes with instancing: objects that share mesh, texture and flags form one batch
 * and one draw call. collect walks the scenes and fills the batches and the light; draw can then
 * run for several views, each culling those same batches and uploading what survives. Within a
 * view the order matters: opaque batches mark visible ground in the stencil, the sky fills what is
 * left, shadows darken marked ground, and transparent batches come last. init must have succeeded
 * before collect, and collect must come before draw.
 */
#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fnv.h"
#include "platform/engine/Light.h"
#include "platform/render/MeshData.h"
#include "platform/render/TextureCache.h"

namespace kb::render {

namespace {

// i_m0 to i_m3 are the columns of the object's matrix. An unlit value of 1 replaces the computed
// light with white, and emission is added in both cases. Fog uses the distance to the camera, not
// the depth: with start 50 and end 150, a vertex 100 away is half fogged.
const char* kLitVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_params;  // texture scale x, y, emission, unlit
uniform mat4 u_view_proj;
uniform vec3 u_to_light;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_camera;
uniform vec3 u_fog;  // start, end, on
out vec2 v_uv;
out vec4 v_color;
out vec3 v_light;
out float v_fog;
void main() {
  mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
  vec4 world = m * vec4(a_pos, 1.0);
  // Inverse-transpose of rotation * scale, without shear: divide by the squared scale.
  vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
  vec3 n = normalize(mat3(m) * (a_normal / max(s2, vec3(1e-8))));
  // Lit per vertex: the meshes are flat-faced or finely divided, and the software
  // rasteriser pays for every instruction of the pixel shader.
  vec3 lit = u_ambient + u_light_color * max(dot(n, u_to_light), 0.0);
  v_light = mix(lit, vec3(1.0), i_params.w) + vec3(i_params.z);
  v_uv = a_uv * i_params.xy;
  v_color = i_color;
  v_fog = u_fog.z * clamp((distance(world.xyz, u_camera) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001),
                          0.0, 1.0);
  gl_Position = u_view_proj * world;
}
)";

// Fog is mixed in after the light, so distant things reach the fog colour however they are lit.
// Alpha is left alone by it.
const char* kLitFs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_light;
in float v_fog;
uniform sampler2D u_tex;
uniform vec3 u_fog_color;
out vec4 o_color;
void main() {
  vec4 c = v_color * texture(u_tex, v_uv);
  o_color = vec4(mix(c.rgb * v_light, u_fog_color, v_fog), c.a);
}
)";

// Materials without a texture skip the texture read, which is most of what a pixel
// costs the software rasteriser.
const char* kPlainFs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_light;
in float v_fog;
uniform vec3 u_fog_color;
out vec4 o_color;
void main() { o_color = vec4(mix(v_color.rgb * v_light, u_fog_color, v_fog), v_color.a); }
)";

// Uses the same locations as the lit shader and skips 1 and 2, so the mesh vertex arrays and
// bind_instances serve both. Fog is measured at the flattened point, where the shadow lies, and
// not at the object that casts it.
const char* kShadowVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
uniform mat4 u_view_proj;
uniform mat4 u_flatten;
uniform vec3 u_camera;
uniform vec3 u_fog;
out float v_fog;
void main() {
  vec4 world = u_flatten * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0));
  v_fog = u_fog.z * clamp((distance(world.xyz, u_camera) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001),
                          0.0, 1.0);
  gl_Position = u_view_proj * world;
}
)";

// Black with this alpha darkens the ground by blending. The alpha falls to 0 as fog rises to 1, so
// no shadow shows on ground that the fog has hidden.
const char* kShadowFs = R"(#version 300 es
precision mediump float;
in float v_fog;
uniform float u_strength;
out vec4 o_color;
void main() { o_color = vec4(0.0, 0.0, 0.0, u_strength * (1.0 - v_fog)); }
)";

// The sky is a grid over the screen coloured per vertex: the gradient is smooth enough
// for it, and a pixel shader with a power per pixel costs milliseconds in software.
constexpr int kSkyColumns = 4, kSkyRows = 24;
// There are no vertex attributes; positions come from gl_VertexID. Vertex 8 is corner 2 of quad 1,
// so dx and dy are 1 and it lands at column 2 of 4, row 1 of 24. kColumns and kRows repeat
// kSkyColumns and kSkyRows and must change together with them, because the draw call takes its
// vertex count from those.
const char* kSkyVs = R"(#version 300 es
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_forward;
uniform vec2 u_tan;
uniform vec3 u_horizon;
uniform vec3 u_top;
out vec3 v_color;
const int kColumns = 4;
const int kRows = 24;
void main() {
  int quad = gl_VertexID / 6, corner = gl_VertexID % 6;
  int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = vec2(float(quad % kColumns + dx) / float(kColumns),
                float(quad / kColumns + dy) / float(kRows)) * 2.0 - 1.0;
  vec3 dir = normalize(u_forward + u_right * (p.x * u_tan.x) + u_up * (p.y * u_tan.y));
  float h = dir.y;
  v_color = h >= 0.0 ? mix(u_horizon, u_top, pow(h, 0.55))
                     : mix(u_horizon, u_horizon * 0.72, min(-h * 5.0, 1.0));
  gl_Position = vec4(p, 1.0, 1.0);  // at the far plane: behind everything drawn
}
)";

const char* kSkyFs = R"(#version 300 es
precision mediump float;
in vec3 v_color;
out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
)";

// The texture starts at bit 32, the mesh at bit 8, and the flags fill the low byte: texture 3,
// mesh 2, flags 1 give 0x300000201. Keys stay distinct while mesh ids are below 2^24, where the
// mesh would run into the texture's bits.
uint64_t batch_key(int mesh, GLuint texture, uint8_t flags) {
  return (uint64_t(texture) << 32) | (uint64_t(uint32_t(mesh)) << 8) | flags;
}

// The third value multiplies the fog amount in the shaders, so 0 switches fog off without a second
// program.
void set_fog(GLint loc, const ViewSetup& v) {
  glUniform3f(loc, v.fog_start, v.fog_end, v.fog ? 1.0f : 0.0f);
}

}  // namespace

ViewSetup ViewSetup::from(const Camera& c) {
  ViewSetup v;
  v.position = c.position();
  v.rotation = c.rotation();
  v.fov = c.fov;
  v.near_plane = c.near_plane;
  v.far_plane = c.far_plane;
  v.sky = c.clear == Camera::Clear::SkyGradient;
  // One colour with three uses: the clear colour, the sky's horizon and the colour that fog fades
  // to. That is why fogged objects blend into the horizon.
  v.background = c.background;
  v.sky_top = c.sky_top;
  v.fog = c.fog;
  v.fog_start = c.fog_start;
  v.fog_end = c.fog_end;
  return v;
}

namespace {
void free_mesh(auto& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ebo) glDeleteBuffers(1, &m.ebo);
  // Back to zero names, so a slot that sits freed in model_meshes_ can pass through here again, as
  // it does in the destructor.
  m = {};
}
}  // namespace

WorldRenderer::~WorldRenderer() {
  for (auto& m : meshes_) free_mesh(m);
  for (auto& m : model_meshes_) free_mesh(m);
  if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
  if (empty_vao_) glDeleteVertexArrays(1, &empty_vao_);
  for (GLuint p : {lit_, plain_, shadow_, sky_})
    if (p) glDeleteProgram(p);
}

// Returns false before any buffer or mesh exists if one program fails to link. The destructor
// copes with that, as it checks each name.
bool WorldRenderer::init() {
  lit_ = link_program("lit", kLitVs, kLitFs);
  plain_ = link_program("lit plain", kLitVs, kPlainFs);
  shadow_ = link_program("shadow", kShadowVs, kShadowFs);
  sky_ = link_program("sky", kSkyVs, kSkyFs);
  if (!lit_ || !plain_ || !shadow_ || !sky_) return false;
  auto lit_uniforms = [](GLuint p) {
    return LitUniforms{
        glGetUniformLocation(p, "u_view_proj"), glGetUniformLocation(p, "u_tex"),
        glGetUniformLocation(p, "u_to_light"),  glGetUniformLocation(p, "u_light_color"),
        glGetUniformLocation(p, "u_ambient"),   glGetUniformLocation(p, "u_camera"),
        glGetUniformLocation(p, "u_fog"),       glGetUniformLocation(p, "u_fog_color")};
  };
  lit_u_ = lit_uniforms(lit_);
  // kPlainFs has no u_tex, so that location is -1. GL ignores writes to -1, which lets
  // draw_batches set both programs with the same code.
  plain_u_ = lit_uniforms(plain_);
  shadow_u_ = {glGetUniformLocation(shadow_, "u_view_proj"),
               glGetUniformLocation(shadow_, "u_flatten"),
               glGetUniformLocation(shadow_, "u_strength"),
               glGetUniformLocation(shadow_, "u_camera"), glGetUniformLocation(shadow_, "u_fog")};
  sky_u_ = {glGetUniformLocation(sky_, "u_right"),   glGetUniformLocation(sky_, "u_up"),
            glGetUniformLocation(sky_, "u_forward"), glGetUniformLocation(sky_, "u_tan"),
            glGetUniformLocation(sky_, "u_horizon"), glGetUniformLocation(sky_, "u_top")};

  glGenBuffers(1, &instance_vbo_);
  // The sky reads no attributes; an empty vertex array keeps the enabled arrays of the last mesh
  // out of its draw call.
  glGenVertexArrays(1, &empty_vao_);
  for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k)
    meshes_[k] = upload(make_mesh(static_cast<MeshKind>(k)));
  return true;
}

// Creates the buffers of one mesh and a vertex array that ties them together. Indices are 16 bits
// wide, so a mesh can address at most 65536 vertices.
WorldRenderer::Mesh WorldRenderer::upload(const MeshData& d) {
  Mesh m;
  {
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, d.vertices.size() * sizeof(MeshVertex), d.vertices.data(),
                 GL_STATIC_DRAW);
    // The element buffer binding belongs to the vertex array, so it must be made while m.vao is
    // bound and must not be undone before m.vao is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, d.indices.size() * sizeof(uint16_t), d.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, px));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, nx));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(MeshVertex, u));
    // Locations 3 to 8 advance once per instance instead of once per vertex. Their pointers are
    // left to bind_instances, since the start changes with each batch and view.
    for (int a = 3; a <= 8; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    m.index_count = static_cast<GLsizei>(d.indices.size());
    m.bytes = d.vertices.size() * sizeof(MeshVertex) + d.indices.size() * sizeof(uint16_t);
  }
  glBindVertexArray(0);
  return m;
}

size_t WorldRenderer::mesh_bytes() const {
  size_t total = 0;
  for (const Mesh& m : meshes_) total += m.bytes;
  for (const Mesh& m : model_meshes_) total += m.bytes;
  return total;
}

// Ids below MeshKind::Count are built-in meshes; the rest index model_meshes_ after subtracting
// Count, so Count + 2 is its third entry.
const WorldRenderer::Mesh& WorldRenderer::mesh_of(int id) const {
  constexpr int kBuiltIn = static_cast<int>(MeshKind::Count);
  return id < kBuiltIn ? meshes_[id] : model_meshes_[id - kBuiltIn];
}

// Returns the mesh id of a model and uploads the mesh on first use; radius receives the model's
// bounding radius. Slots are keyed by address but hold only a weak pointer, so this cache does not
// keep a model alive, and an address that was reused is noticed.
int WorldRenderer::model_mesh(const std::shared_ptr<Model>& model, float& radius) {
  auto it = model_slots_.find(model.get());
  if (it != model_slots_.end() && it->second.model.lock() != model) {
    // Another model now lives where a freed one was.
    free_mesh(model_meshes_[it->second.id - static_cast<int>(MeshKind::Count)]);
    free_ids_.push_back(it->second.id);
    model_slots_.erase(it);
    it = model_slots_.end();
  }
  if (it == model_slots_.end()) {
    int id;
    // Freed ids are used again before the table grows, so loading one scene after another does not
    // lengthen it without end.
    if (!free_ids_.empty()) {
      id = free_ids_.back();
      free_ids_.pop_back();
    } else {
      id = static_cast<int>(MeshKind::Count) + static_cast<int>(model_meshes_.size());
      model_meshes_.emplace_back();
    }
    model_meshes_[id - static_cast<int>(MeshKind::Count)] = upload(make_mesh(*model));
    it = model_slots_.emplace(model.get(), ModelSlot{model, id, model_radius(*model)}).first;
  }
  radius = it->second.radius;
  return it->second.id;
}

// Frees the GL buffers of models that nobody owns any more and hands their ids back. collect calls
// this after its walk, once batches without instances are gone, so no remaining batch refers to a
// freed mesh.
void WorldRenderer::sweep_models() {
  for (auto it = model_slots_.begin(); it != model_slots_.end();) {
    if (!it->second.model.expired()) {
      ++it;
      continue;
    }
    free_mesh(model_meshes_[it->second.id - static_cast<int>(MeshKind::Count)]);
    free_ids_.push_back(it->second.id);
    it = model_slots_.erase(it);
  }
}

// Files one renderer under the batch for its mesh, texture and flags, creating the batch if
// needed, and appends one instance: its floats to data and its sphere to bounds. Both must grow
// together, because cull_and_upload uses the same index for the two.
void WorldRenderer::add(const MeshRenderer& r, const Mat4& model, TextureCache& textures) {
  static const Material kDefault("Default");
  const Material* mat = r.current_material();
  if (!mat) mat = &kDefault;
  // Nothing would show, so it takes no batch, and it casts no shadow either.
  if (mat->color.a <= 0.001f) return;
  // Every built-in mesh fits in a unit cube around its origin: the sphere through the
  // cube's corners. A model has its own.
  float reach = 0.8661f;
  int mesh;
  if (r.model) {
    mesh = model_mesh(r.model.shared(), reach);
  } else {
    mesh = static_cast<int>(r.mesh_kind());
    // An out-of-range kind becomes a box, which keeps mesh_of inside meshes_.
    if (mesh >= static_cast<int>(MeshKind::Count)) mesh = static_cast<int>(MeshKind::Box);
  }
  GLuint tex = textures.get(mat->texture);
  uint8_t flags = mat->texture ? kTextured : 0;
  if (mat->color.a < 0.999f) flags |= kTransparent;
  // A receiver is not made a caster as well, so ground does not shadow itself, and transparent
  // objects cast nothing. draw_batches uses kReceive for the stencil and draw_shadows picks by
  // kCast.
  if (r.receive_shadow)
    flags |= kReceive;
  else if (r.cast_shadow && !(flags & kTransparent))
    flags |= kCast;
  uint64_t key = batch_key(mesh, tex, flags);
  // The stored index is the position the new batch is about to take, so the push_back below must
  // follow whenever the key is fresh.
  auto [it, fresh] = batch_index_.try_emplace(key, batches_.size());
  if (fresh) {
    Batch b;
    b.mesh = mesh;
    b.texture = tex;
    b.flags = flags;
    batches_.push_back(std::move(b));
  }
  Batch& b = batches_[it->second];
  size_t at = b.data.size();
  b.data.resize(at + kFloatsPerInstance);
  float* f = b.data.data() + at;
  // Floats 0 to 15 are the matrix by columns, 16 to 19 the colour and 20 to 23 the parameters, in
  // the order of i_m0 to i_params in the shader.
  std::memcpy(f, model.m, sizeof(model.m));
  // That sphere scaled by the longest axis.
  auto len = [&](int col) {
    return std::sqrt(model.m[col * 4] * model.m[col * 4] +
                     model.m[col * 4 + 1] * model.m[col * 4 + 1] +
                     model.m[col * 4 + 2] * model.m[col * 4 + 2]);
  };
  // 0.8661 is half the diagonal of a unit cube, sqrt(3) / 2, rounded up. A box scaled by (1, 2, 1)
  // gets a radius of about 1.73: larger than needed, but it holds under any rotation.
  float radius = reach * std::max({len(0), len(1), len(2)});
  b.bounds.push_back({model.m[12], model.m[13], model.m[14], radius});
  f[16] = mat->color.r, f[17] = mat->color.g, f[18] = mat->color.b, f[19] = mat->color.a;
  f[20] = mat->texture_scale.x, f[21] = mat->texture_scale.y;
  f[22] = mat->emission, f[23] = mat->unlit ? 1.0f : 0.0f;
  ++b.count;
}

// Visits an object and then its children, handing down the world position, rotation and scale.
// have_light is one flag for the entire walk, so the first enabled Light met gives the frame its
// light and later ones are ignored.
void WorldRenderer::walk(const GameObject& o, Vec3 pp, Quat pr, Vec3 ps, TextureCache& textures,
                         bool& have_light) {
  if (!o.active_self() || o.destroyed()) return;
  // The same composition as the object's world pose (position scaled by the parent,
  // no shear), so what is drawn is where physics and the game think it is.
  Vec3 pos = pp + pr.rotate(o.local_position().mul(ps));
  Quat rot = pr * o.local_rotation();
  Vec3 scale = ps.mul(o.local_scale());
  bool made = false;
  Mat4 model;
  for (const auto& c : o.components()) {
    if (!c->alive() || !c->enabled()) continue;
    if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
      // Built only when the object has a live, enabled renderer, and then shared by all of its
      // renderers.
      if (!made) model = Mat4::trs(pos, rot, scale), made = true;
      add(*r, model, textures);
    } else if (!have_light) {
      if (auto* l = dynamic_cast<const Light*>(c.get())) {
        // The light shines along its object's forward axis, +z. It is kept at unit length because
        // the shader's dot product and the limit in draw_shadows depend on that.
        light_.direction = rot.rotate({0, 0, 1}).normalized();
        light_.color = l->color;
        light_.intensity = l->intensity;
        light_.ambient = l->ambient;
        light_.shadow_strength = l->shadow_strength;
        light_.shadow_height = l->shadow_height;
        have_light = true;
      }
    }
  }
  for (const GameObject* child : o.children()) walk(*child, pos, rot, scale, textures, have_light);
}

// Rebuilds the batches and the light from the active and kept scenes. Batches are emptied, not
// removed, so an object that looks as before finds its batch through batch_index_ and reuses its
// memory.
void WorldRenderer::collect(const Engine& engine, TextureCache& textures) {
  for (auto& b : batches_) {
    b.data.clear();
    b.bounds.clear();
    b.count = 0;
  }
  // Back to the defaults first, so a scene without a light does not inherit the one from the last
  // collect.
  light_ = LightSetup();
  bool have_light = false;
  for (const Scene* s : {engine.active_scene(), &engine.kept_scene()}) {
    if (!s) continue;
    for (const GameObject* root : s->roots()) walk(*root, {}, {}, {1, 1, 1}, textures, have_light);
  }
  // Drop batches that stayed empty (a texture that went away with its scene), and draw
  // the ground surfaces after everything that stands on them, so the depth test spares
  // the ground pixels they cover.
  std::erase_if(batches_, [](const Batch& b) { return b.count == 0; });
  sweep_models();
  // Stable, so batches keep their relative order from one collect to the next, which signature
  // depends on.
  std::stable_partition(batches_.begin(), batches_.end(),
                        [](const Batch& b) { return !(b.flags & kReceive); });
  // Among the ground surfaces the higher first: a road laid on the grass hides the grass
  // under it from the depth test.
  auto top = [](const Batch& b) {
    float y = -1e30f;
    // Compares the heights of the instances' origins, not of their surfaces; the highest one
    // places the whole batch.
    for (const Vec4& s : b.bounds) y = std::max(y, s.y);
    return y;
  };
  auto first_receiver = std::find_if(batches_.begin(), batches_.end(),
                                     [](const Batch& b) { return (b.flags & kReceive) != 0; });
  std::stable_sort(first_receiver, batches_.end(),
                   [&](const Batch& a, const Batch& b) { return top(a) > top(b); });
  // Removing and sorting have moved the batches, so the old positions are wrong. The next collect
  // looks batches up here and needs the new ones.
  batch_index_.clear();
  instance_count_ = 0;
  for (size_t i = 0; i < batches_.size(); ++i) {
    batch_index_[batch_key(batches_[i].mesh, batches_[i].texture, batches_[i].flags)] = i;
    instance_count_ += batches_[i].count;
  }
}

// A digest of everything collect gathered: batch order, meshes, textures, flags, instance data and
// light. The view is not part of it, so a camera that moves leaves it unchanged.
uint64_t WorldRenderer::signature() const {
  Fnv64 h;
  for (const Batch& b : batches_) {
    h.value(b.mesh);
    h.value(b.texture);
    h.value(b.flags);
    h.bytes(b.data.data(), b.data.size() * sizeof(float));
  }
  h.value(light_);
  return h.digest();
}

// Chooses the instances one view can see and packs them into the instance buffer, batch after
// batch. It sets first and visible in each batch, which the draw passes read, so those values hold
// for the latest view only.
void WorldRenderer::cull_and_upload(const Mat4& vp, const ViewSetup& view) {
  // Frustum planes from the rows of the view-projection (near, far and the four sides).
  float planes[6][4];
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      float* p = planes[i * 2 + s];
      float sign = s ? -1.0f : 1.0f;
      // A point is in view when -w <= x <= w, and likewise for y and z. For i = 0 the two signs
      // give w + x >= 0 and w - x >= 0, the left and right sides.
      for (int k = 0; k < 4; ++k) p[k] = vp.at(3, k) + sign * vp.at(i, k);
      // Dividing by the normal's length turns the plane value into a distance in world units,
      // which can be compared with a radius.
      float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (n > 0)
        for (int k = 0; k < 4; ++k) p[k] /= n;
    }
  // Past the fog's end things are the horizon's colour: nothing to draw.
  float reach = view.fog ? std::max(view.fog_end, view.fog_start) : view.far_plane;
  upload_.clear();
  for (Batch& b : batches_) {
    // Counted in instances, not floats or bytes; bind_instances multiplies by the stride.
    b.first = upload_.size() / kFloatsPerInstance;
    b.visible = 0;
    for (int i = 0; i < b.count; ++i) {
      const Vec4& s = b.bounds[i];
      bool inside = true;
      // A sphere is dropped only when it lies wholly behind one plane: with radius 2, a centre 1.5
      // behind stays and one 2.5 behind goes. Some spheres just off a frustum corner stay too,
      // which costs a little drawing but loses nothing visible.
      for (auto& p : planes)
        if (p[0] * s.x + p[1] * s.y + p[2] * s.z + p[3] < -s.w) {
          inside = false;
          break;
        }
      if (inside && view.fog) {
        Vec3 d = Vec3{s.x, s.y, s.z} - view.position;
        // Measures to the sphere's nearest point: with fog ending at 100, a centre 105 away with
        // radius 10 is still drawn, since 95 < 100.
        inside = d.length() - s.w < reach;
      }
      if (!inside) continue;
      const float* f = b.data.data() + size_t(i) * kFloatsPerInstance;
      upload_.insert(upload_.end(), f, f + kFloatsPerInstance);
      ++b.visible;
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // A fresh store each view, so the driver need not wait for the last view's draws.
  upload_bytes_ = upload_.size() * sizeof(float);
  glBufferData(GL_ARRAY_BUFFER, upload_bytes_, upload_.empty() ? nullptr : upload_.data(),
               GL_STREAM_DRAW);
}

void WorldRenderer::bind_instances(const Mesh& mesh, size_t first) {
  glBindVertexArray(mesh.vao);
  // glVertexAttribPointer takes the buffer bound at that moment, so this must come before the
  // loop.
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  const GLsizei stride = kFloatsPerInstance * sizeof(float);
  const size_t base = first * stride;
  for (int a = 0; a < 6; ++a)
    glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
}

void WorldRenderer::draw_sky(const ViewSetup& v, float aspect, RenderStats& stats) {
  glUseProgram(sky_);
  Vec3 r = v.rotation.rotate({1, 0, 0}), u = v.rotation.rotate({0, 1, 0}),
       f = v.rotation.rotate({0, 0, 1});
  // Half the vertical opening at distance 1: a fov of 60 gives 0.577, and at 16:9 the horizontal
  // half is 1.026.
  float t = std::tan(v.fov * kDegToRad * 0.5f);
  glUniform3f(sky_u_.right, r.x, r.y, r.z);
  glUniform3f(sky_u_.up, u.x, u.y, u.z);
  glUniform3f(sky_u_.forward, f.x, f.y, f.z);
  glUniform2f(sky_u_.tan, t * aspect, t);
  glUniform3f(sky_u_.horizon, v.background.r, v.background.g, v.background.b);
  glUniform3f(sky_u_.top, v.sky_top.r, v.sky_top.g, v.sky_top.b);
  glBindVertexArray(empty_vao_);
  // Six vertices for each of 4 x 24 cells, 576 in all, numbered by gl_VertexID.
  glDrawArrays(GL_TRIANGLES, 0, 6 * kSkyColumns * kSkyRows);
  ++stats.draw_calls;
}

// Draws either the opaque or the transparent batches in collect's order, one instanced call each.
// It needs cull_and_upload to have run for the same view.
void WorldRenderer::draw_batches(bool transparent, const Mat4& vp, const ViewSetup& v,
                                 RenderStats& stats) {
  for (auto [program, u] : {std::pair{lit_, lit_u_}, std::pair{plain_, plain_u_}}) {
    glUseProgram(program);
    glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, vp.m);
    glUniform1i(u.tex, 0);
    // The shader wants the direction from the surface towards the light, the reverse of the way it
    // shines.
    Vec3 to_light = -light_.direction;
    glUniform3f(u.to_light, to_light.x, to_light.y, to_light.z);
    glUniform3f(u.light_color, light_.color.r * light_.intensity, light_.color.g * light_.intensity,
                light_.color.b * light_.intensity);
    glUniform3f(u.ambient, light_.ambient.r, light_.ambient.g, light_.ambient.b);
    glUniform3f(u.camera, v.position.x, v.position.y, v.position.z);
    set_fog(u.fog, v);
    glUniform3f(u.fog_color, v.background.r, v.background.g, v.background.b);
  }
  glActiveTexture(GL_TEXTURE0);
  // The loop above ends with plain_ in use, so tracking starts there. Changing the order of that
  // list means changing this too.
  GLuint current = plain_;
  for (const Batch& b : batches_) {
    if (bool(b.flags & kTransparent) != transparent || b.visible == 0) continue;
    GLuint program = (b.flags & kTextured) ? lit_ : plain_;
    if (program != current) glUseProgram(current = program);
    // The stencil marks the ground pixels that show: 1 where a ground surface is the
    // nearest thing, 0 where anything else covers it.
    glStencilFunc(GL_ALWAYS, (b.flags & kReceive) ? 1 : 0, 0xff);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    bind_instances(mesh_of(b.mesh), b.first);
    // The null pointer is an offset of 0 into the index buffer that bind_instances made current
    // through the mesh's vertex array.
    glDrawElementsInstanced(GL_TRIANGLES, mesh_of(b.mesh).index_count, GL_UNSIGNED_SHORT, nullptr,
                            b.visible);
    ++stats.draw_calls;
    stats.instances += b.visible;
    // For example, 10 visible instances of a mesh with 36 indices add 120 triangles.
    stats.triangles += b.visible * mesh_of(b.mesh).index_count / 3;
  }
}

void WorldRenderer::draw_shadows(const Mat4& vp, const ViewSetup& v, RenderStats& stats) {
  // A light pointing up or nearly level, within about 3 degrees of the horizon, gives no useful
  // projection onto the ground: shadows would stretch without limit.
  if (light_.shadow_strength <= 0 || light_.direction.y > -0.05f) return;
  glUseProgram(shadow_);
  Mat4 flatten = Mat4::ground_projection(light_.direction, light_.shadow_height + 0.02f);
  glUniformMatrix4fv(shadow_u_.view_proj, 1, GL_FALSE, vp.m);
  glUniformMatrix4fv(shadow_u_.flatten, 1, GL_FALSE, flatten.m);
  glUniform1f(shadow_u_.strength, std::min(light_.shadow_strength, 1.0f));
  glUniform3f(shadow_u_.camera, v.position.x, v.position.y, v.position.z);
  set_fog(shadow_u_.fog, v);
  // Each visible ground pixel darkens once however many shadows cover it.
  glStencilFunc(GL_EQUAL, 1, 0xff);
  // Ground pixels hold 1. The first shadow passes and raises the value to 2, so a second one no
  // longer matches. Pixels at 0 belong to other things and are not darkened.
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  for (const Batch& b : batches_) {
    if (!(b.flags & kCast) || b.visible == 0) continue;
    bind_instances(mesh_of(b.mesh), b.first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh_of(b.mesh).index_count, GL_UNSIGNED_SHORT, nullptr,
                            b.visible);
    ++stats.draw_calls;
  }
}

// Renders one view into the bound framebuffer, which needs depth and stencil as well as colour. It
// sets the state it depends on itself, so it can follow another pass.
void WorldRenderer::draw(const ViewSetup& v, int width, int height, RenderStats& stats) {
  ++stats.views;
  // A height of 0 would divide by zero, so the shape is taken as square.
  float aspect = height > 0 ? float(width) / height : 1;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the scissor and the write masks, so these are opened before it; with depth
  // writes off, old depth would survive into this view.
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClearColor(v.background.r, v.background.g, v.background.b, 1);
  glClearDepthf(1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  Mat4 vp = Mat4::perspective(v.fov, aspect, v.near_plane, v.far_plane) *
            Mat4::view(v.position, v.rotation);
  cull_and_upload(vp, v);
  glEnable(GL_DEPTH_TEST);
  // The sky lies at depth 1, the cleared value, so equal depths must pass; GL_LESS would reject
  // all of it.
  glDepthFunc(GL_LEQUAL);
  // Meshes are wound counter-clockwise in a right-handed reading; the world is
  // left-handed, so their outsides reach the screen clockwise.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glEnable(GL_STENCIL_TEST);
  // The reference value is written only where a fragment passes the depth test. Hidden fragments
  // keep the mark of the nearer surface, so the result does not depend on draw order.
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  draw_batches(false, vp, v, stats);
  // The sky fills only what the world left uncovered (it sits at the far plane).
  glDisable(GL_CULL_FACE);
  // The stencil test goes off so the ground marks survive for the shadows. Culling is off because
  // the sky's triangles run counter-clockwise on screen and would count as back faces under GL_CW.
  glDisable(GL_STENCIL_TEST);
  // Depth writes stay off until the end of the view, so transparent surfaces are hidden by opaque
  // ones but do not hide each other.
  glDepthMask(GL_FALSE);
  if (v.sky) draw_sky(v, aspect, stats);

  // Flattened along the light, the faces of a solid that face the light cover its shadow
  // exactly once, and keep their outside's winding seen from above: the others are culled.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  // A shadow of strength 0.4 leaves 0.6 of the ground's colour, as its own colour is black.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  draw_shadows(vp, v, stats);

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glStencilFunc(GL_ALWAYS, 0, 0xff);
  // draw_batches still sets a stencil reference per batch, but with GL_KEEP throughout nothing is
  // written in this pass.
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  draw_batches(true, vp, v, stats);

  glDisable(GL_STENCIL_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Depth writes are switched on again, and the tests and culling are left off for whatever draws
  // next.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace kb::render
