#pragma once
// Column-major 4 x 4 matrices for the renderer. Views look along +z with +x to the
// right and +y up, as the world axes are.
#include "platform/engine/Math.h"

namespace kb::render {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }
  // The point p transformed, divided by w.
  Vec3 project(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    return w != 0 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
  }

  // Translation * rotation * scale.
  static Mat4 trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    Vec3 cx = q.rotate({1, 0, 0}) * s.x, cy = q.rotate({0, 1, 0}) * s.y,
         cz = q.rotate({0, 0, 1}) * s.z;
    r.m[0] = cx.x, r.m[1] = cx.y, r.m[2] = cx.z, r.m[3] = 0;
    r.m[4] = cy.x, r.m[5] = cy.y, r.m[6] = cy.z, r.m[7] = 0;
    r.m[8] = cz.x, r.m[9] = cz.y, r.m[10] = cz.z, r.m[11] = 0;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
    return r;
  }
  // World to view for a camera at p with rotation q (view x right, y up, z ahead).
  static Mat4 view(Vec3 p, Quat q) {
    Vec3 r = q.rotate({1, 0, 0}), u = q.rotate({0, 1, 0}), f = q.rotate({0, 0, 1});
    Mat4 v;
    v.at(0, 0) = r.x, v.at(0, 1) = r.y, v.at(0, 2) = r.z, v.at(0, 3) = -r.dot(p);
    v.at(1, 0) = u.x, v.at(1, 1) = u.y, v.at(1, 2) = u.z, v.at(1, 3) = -u.dot(p);
    v.at(2, 0) = f.x, v.at(2, 1) = f.y, v.at(2, 2) = f.z, v.at(2, 3) = -f.dot(p);
    return v;
  }
  // Perspective for a view looking along +z: depth near -> -1, far -> +1.
  static Mat4 perspective(float fov_y_deg, float aspect, float near_z, float far_z) {
    float f = 1.0f / std::tan(fov_y_deg * kDegToRad * 0.5f);
    Mat4 p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = (far_z + near_z) / (far_z - near_z);
    p.at(2, 3) = -2 * far_z * near_z / (far_z - near_z);
    p.at(3, 2) = 1;
    p.at(3, 3) = 0;
    return p;
  }
  // Flattens points onto the plane y = h along the light direction d (d.y < 0).
  static Mat4 ground_projection(Vec3 d, float h) {
    float dy = d.y < -0.15f ? d.y : -0.15f;
    Mat4 s;
    s.at(0, 1) = -d.x / dy, s.at(0, 3) = h * d.x / dy;
    s.at(1, 1) = 0, s.at(1, 3) = h;
    s.at(2, 1) = -d.z / dy, s.at(2, 3) = h * d.z / dy;
    return s;
  }
};

}  // namespace kb::render
