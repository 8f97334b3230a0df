/*
 * Turns rects, partly filled rects and laid-out text into one growing list of triangles, with a
 * second list of runs saying which stretch of vertices goes with which texture. A shape first
 * calls begin, which keeps the last run or opens a new one, and then appends vertices that are
 * counted into that last run. So runs are contiguous and stand in drawing order. Nothing is sorted
 * by texture: later shapes lie over earlier ones, and alternating between two textures costs a run
 * per change.
 */
#include "platform/render/UiBatch.h"

#include <algorithm>
#include <cmath>

#include "platform/render/FontAtlas.h"

namespace kb::render {

void UiBatch::begin(uint32_t texture) {
  // Glyphs sample the font atlas on their own unit, so they join any run.
  if (runs_.empty() || (runs_.back().texture != texture && texture != UINT32_MAX)) {
    // UINT32_MAX only means "any run will do" and must not be stored as a GL name, so text that
    // opens a batch starts a run of texture 0.
    if (texture == UINT32_MAX) texture = 0;
    runs_.push_back({texture, static_cast<int>(vertices_.size()), 0});
  }
}

void UiBatch::vertex(float x, float y, float u, float v, const Color& c, float text) {
  vertices_.push_back({x, y, u, v, c.r, c.g, c.b, c.a, text});
  // Counts into the last run, so begin has to come first: back() on an empty list is undefined.
  ++runs_.back().count;
}

void UiBatch::quad(const Rect& r, const Color& c, uint32_t texture, UvRect uv, float degrees) {
  // Quads that cannot show return before begin, so they neither open a run nor count in quads_.
  if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
  begin(texture);
  ++quads_;
  Vec2 p[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  if (degrees != 0) {
    Vec2 ctr = r.center();
    float a = degrees * kDegToRad, cs = std::cos(a), sn = std::sin(a);
    for (auto& q : p) {
      Vec2 d = q - ctr;
      // With y running down, this turns clockwise on screen: at 90 degrees the offset (1, 0)
      // becomes (0, 1), below the centre.
      q = {ctr.x + d.x * cs - d.y * sn, ctr.y + d.x * sn + d.y * cs};
    }
  }
  float u[4] = {uv.u0, uv.u1, uv.u1, uv.u0}, v[4] = {uv.v0, uv.v0, uv.v1, uv.v1};
  for (int i : {0, 1, 2, 0, 2, 3}) vertex(p[i].x, p[i].y, u[i], v[i], c);
}

void UiBatch::filled(const Rect& r, const Color& c, uint32_t texture, UvRect uv, int method,
                     float amount, float degrees) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (method == 1) {
    Rect part{r.x, r.y, r.w * amount, r.h};
    // The texture range shrinks with the rect, so the picture is cut and not squeezed: amount 0.25
    // of a 200 wide rect gives 50 units showing the first quarter of u.
    quad(part, c, texture, {uv.u0, uv.v0, uv.u0 + (uv.u1 - uv.u0) * amount, uv.v1}, degrees);
    return;
  }
  if (method == 2) {
    Rect part{r.x, r.y + r.h * (1 - amount), r.w, r.h * amount};
    quad(part, c, texture, {uv.u0, uv.v0 + (uv.v1 - uv.v0) * (1 - amount), uv.u1, uv.v1}, degrees);
    return;
  }
  if (method != 3 || amount >= 1) {
    quad(r, c, texture, uv, degrees);
    return;
  }
  if (amount <= 0 || r.w <= 0 || r.h <= 0 || c.a <= 0) return;
  // A fan from the centre out to the rect's edge, sweeping clockwise from the top; the
  // corners are points of the fan so the sweep fills the whole rect.
  begin(texture);
  ++quads_;
  Vec2 ctr = r.center();
  float start = -kPi / 2, end = start + 2 * kPi * amount;
  std::vector<float> angles;
  for (int i = 0; i <= 64; ++i) angles.push_back(start + (end - start) * i / 64);
  float corner = std::atan2(r.h, r.w);
  // The sweep starts at -kPi / 2, so the top left corner is met near its end, as kPi + corner. For
  // a square, corner is kPi / 4 and that is 5/4 kPi.
  for (float k : {-kPi + corner, -corner, corner, kPi - corner, kPi + corner})
    if (k > start && k < end) angles.push_back(k);
  std::sort(angles.begin(), angles.end());
  auto edge = [&](float a) {
    float dx = std::cos(a), dy = std::sin(a);
    // The ray leaves the rect at whichever side it meets first; a component near zero gets a huge
    // distance, so the other side decides.
    float tx = std::fabs(dx) > 1e-6f ? (r.w * 0.5f) / std::fabs(dx) : 1e9f;
    float ty = std::fabs(dy) > 1e-6f ? (r.h * 0.5f) / std::fabs(dy) : 1e9f;
    float t = std::min(tx, ty);
    return Vec2{ctr.x + dx * t, ctr.y + dy * t};
  };
  auto put = [&](Vec2 p) {
    // Taken from the point before rotation, so the picture turns with the rect.
    float fu = (p.x - r.x) / r.w, fv = (p.y - r.y) / r.h;
    Vec2 q = p;
    if (degrees != 0) {
      float a = degrees * kDegToRad, cs = std::cos(a), sn = std::sin(a);
      Vec2 d = p - ctr;
      q = {ctr.x + d.x * cs - d.y * sn, ctr.y + d.x * sn + d.y * cs};
    }
    vertex(q.x, q.y, uv.u0 + (uv.u1 - uv.u0) * fu, uv.v0 + (uv.v1 - uv.v0) * fv, c);
  };
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    put(ctr);
    put(edge(angles[i]));
    put(edge(angles[i + 1]));
  }
}

void UiBatch::text(const FontAtlas& font, const std::string& s, float size, bool bold,
                   const Rect& r, int alignment, const Color& c) {
  if (s.empty() || c.a <= 0) return;
  font.layout(s, size, bold, r, alignment, [&](const GlyphQuad& q) {
    begin(UINT32_MAX);
    ++quads_;
    float x[4] = {q.x0, q.x1, q.x1, q.x0}, y[4] = {q.y0, q.y0, q.y1, q.y1};
    float u[4] = {q.s0, q.s1, q.s1, q.s0}, v[4] = {q.t0, q.t0, q.t1, q.t1};
    for (int i : {0, 1, 2, 0, 2, 3}) vertex(x[i], y[i], u[i], v[i], c, 1);
  });
}

}  // namespace kb::render
