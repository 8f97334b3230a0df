#include "platform/render/MeshData.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kb::render {

namespace {

class Builder {
 public:
  uint16_t vertex(Vec3 p, Vec3 n, float u, float v) {
    data.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
    return static_cast<uint16_t>(data.vertices.size() - 1);
  }
  void triangle(uint16_t a, uint16_t b, uint16_t c) {
    data.indices.insert(data.indices.end(), {a, b, c});
  }
  // A quad a-b-c-d, wound so cross(b - a, c - a) faces out.
  void quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  MeshData data;
};

// A face of the unit box with outward normal n = cross(u, v).
void box_face(Builder& b, Vec3 n, Vec3 u, Vec3 v) {
  Vec3 c = n * 0.5f;
  uint16_t i0 = b.vertex(c - u * 0.5f - v * 0.5f, n, 0, 0);
  uint16_t i1 = b.vertex(c + u * 0.5f - v * 0.5f, n, 1, 0);
  uint16_t i2 = b.vertex(c + u * 0.5f + v * 0.5f, n, 1, 1);
  uint16_t i3 = b.vertex(c - u * 0.5f + v * 0.5f, n, 0, 1);
  b.quad(i0, i1, i2, i3);
}

MeshData box() {
  Builder b;
  box_face(b, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  box_face(b, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  box_face(b, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  box_face(b, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
  box_face(b, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  box_face(b, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
  return std::move(b.data);
}

// A grid rather than one quad: fog is worked out per vertex, and a ground hundreds of
// metres long needs points along it.
MeshData plane() {
  Builder b;
  constexpr int kCells = 16;
  for (int j = 0; j <= kCells; ++j)
    for (int i = 0; i <= kCells; ++i) {
      float u = float(i) / kCells, v = float(j) / kCells;
      b.vertex({u - 0.5f, 0, v - 0.5f}, {0, 1, 0}, u, v);
    }
  auto at = [](int j, int i) { return static_cast<uint16_t>(j * (kCells + 1) + i); };
  // x = u and z = v: cross(+z, +x) = +y, so a quad goes (j, i), (j + 1, i), (j + 1, i + 1).
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) b.quad(at(j, i), at(j + 1, i), at(j + 1, i + 1), at(j, i + 1));
  return std::move(b.data);
}

Vec3 ring(float angle, float radius, float y) {
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// Side and both caps of a cylinder along y, radius 0.5, from y = -0.5 to 0.5.
MeshData cylinder(int segments) {
  Builder b;
  const float step = 2 * kPi / segments;
  for (int i = 0; i < segments; ++i) {
    float a0 = i * step, a1 = (i + 1) * step;
    Vec3 n0 = ring(a0, 1, 0), n1 = ring(a1, 1, 0);
    float u0 = float(i) / segments, u1 = float(i + 1) / segments;
    uint16_t p0 = b.vertex(ring(a0, 0.5f, -0.5f), n0, u0, 0);
    uint16_t p1 = b.vertex(ring(a0, 0.5f, 0.5f), n0, u0, 1);
    uint16_t p2 = b.vertex(ring(a1, 0.5f, 0.5f), n1, u1, 1);
    uint16_t p3 = b.vertex(ring(a1, 0.5f, -0.5f), n1, u1, 0);
    b.quad(p0, p1, p2, p3);
  }
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap ? 0.5f : -0.5f;
    Vec3 n{0, cap ? 1.0f : -1.0f, 0};
    uint16_t c = b.vertex({0, y, 0}, n, 0.5f, 0.5f);
    for (int i = 0; i < segments; ++i) {
      Vec3 q0 = ring(i * step, 0.5f, y), q1 = ring((i + 1) * step, 0.5f, y);
      uint16_t i0 = b.vertex(q0, n, 0.5f + q0.x, 0.5f + q0.z);
      uint16_t i1 = b.vertex(q1, n, 0.5f + q1.x, 0.5f + q1.z);
      if (cap)
        b.triangle(c, i1, i0);
      else
        b.triangle(c, i0, i1);
    }
  }
  return std::move(b.data);
}

MeshData wheel() {
  // The cylinder turned a quarter about z (a proper rotation, so the winding holds):
  // its axis becomes x, the axle.
  MeshData m = cylinder(24);
  for (auto& v : m.vertices) {
    float x = v.px, nx = v.nx;
    v.px = v.py, v.py = -x;
    v.nx = v.ny, v.ny = -nx;
  }
  return m;
}

MeshData cone(int segments) {
  Builder b;
  const float step = 2 * kPi / segments;
  for (int i = 0; i < segments; ++i) {
    float a0 = i * step, a1 = (i + 1) * step, am = (i + 0.5f) * step;
    auto side = [](float a) { return Vec3{std::cos(a), 0.5f, std::sin(a)}.normalized(); };
    uint16_t p0 = b.vertex(ring(a0, 0.5f, -0.5f), side(a0), float(i) / segments, 0);
    uint16_t tip = b.vertex({0, 0.5f, 0}, side(am), (i + 0.5f) / segments, 1);
    uint16_t p1 = b.vertex(ring(a1, 0.5f, -0.5f), side(a1), float(i + 1) / segments, 0);
    b.triangle(p0, tip, p1);
  }
  Vec3 down{0, -1, 0};
  uint16_t c = b.vertex({0, -0.5f, 0}, down, 0.5f, 0.5f);
  for (int i = 0; i < segments; ++i) {
    Vec3 q0 = ring(i * step, 0.5f, -0.5f), q1 = ring((i + 1) * step, 0.5f, -0.5f);
    uint16_t i0 = b.vertex(q0, down, 0.5f + q0.x, 0.5f + q0.z);
    uint16_t i1 = b.vertex(q1, down, 0.5f + q1.x, 0.5f + q1.z);
    b.triangle(c, i0, i1);
  }
  return std::move(b.data);
}

MeshData sphere(int rings, int segments) {
  Builder b;
  for (int j = 0; j <= rings; ++j) {
    float lat = -kPi / 2 + kPi * j / rings;
    for (int i = 0; i <= segments; ++i) {
      float lon = 2 * kPi * i / segments;
      Vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
      b.vertex(n * 0.5f, n, float(i) / segments, float(j) / rings);
    }
  }
  auto at = [&](int j, int i) { return static_cast<uint16_t>(j * (segments + 1) + i); };
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < segments; ++i) {
      // The poles' quads fold into single triangles.
      if (j == 0)
        b.triangle(at(j, i), at(j + 1, i), at(j + 1, i + 1));
      else if (j == rings - 1)
        b.triangle(at(j, i), at(j + 1, i), at(j, i + 1));
      else
        b.quad(at(j, i), at(j + 1, i), at(j + 1, i + 1), at(j, i + 1));
    }
  return std::move(b.data);
}

}  // namespace

MeshData make_mesh(const Model& model) {
  Builder b;
  for (const auto& face : model.faces) {
    if (face.size() < 3) continue;
    // Newell's normal holds for any planar polygon, whatever its corners' spacing.
    Vec3 n{};
    for (size_t i = 0; i < face.size(); ++i) {
      Vec3 a = model.vertices[face[i]], c = model.vertices[face[(i + 1) % face.size()]];
      n.x += (a.y - c.y) * (a.z + c.z);
      n.y += (a.z - c.z) * (a.x + c.x);
      n.z += (a.x - c.x) * (a.y + c.y);
    }
    n = n.normalized();
    if (n == Vec3{}) continue;  // a degenerate face has nothing to show
    // Texture coordinates on the two axes the face is most across.
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    auto uv = [&](Vec3 p) -> std::pair<float, float> {
      if (ax >= ay && ax >= az) return {p.z, p.y};
      if (ay >= az) return {p.x, p.z};
      return {p.x, p.y};
    };
    if (b.data.vertices.size() + face.size() > 65535) break;
    uint16_t first = 0;
    for (size_t i = 0; i < face.size(); ++i) {
      Vec3 p = model.vertices[face[i]];
      auto [u, v] = uv(p);
      uint16_t k = b.vertex(p, n, u, v);
      if (i == 0) first = k;
    }
    for (size_t i = 1; i + 1 < face.size(); ++i)
      b.triangle(first, static_cast<uint16_t>(first + i), static_cast<uint16_t>(first + i + 1));
  }
  return std::move(b.data);
}

float model_radius(const Model& model) {
  float r = 0;
  for (Vec3 v : model.vertices) r = std::max(r, v.length());
  return r;
}

MeshData make_mesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Cylinder:
      return cylinder(20);
    case MeshKind::Plane:
      return plane();
    case MeshKind::Wheel:
      return wheel();
    case MeshKind::Cone:
      return cone(20);
    case MeshKind::Sphere:
      return sphere(12, 20);
    case MeshKind::Box:
    case MeshKind::Count:
      break;
  }
  return box();
}

}  // namespace kb::render
