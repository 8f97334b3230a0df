/*
 * Produces the RGBA pixels of a texture asset, decoded from its file or, when it names none,
 * computed by a generator. A file that is too large or unreadable is logged and replaced by a
 * checker, so the caller still gets a picture. Generated pixels depend only on the asset's fields
 * and name, so they come out the same on each run.
 */
#include "platform/render/TextureData.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace kb::render {

namespace {

constexpr int kMaxImageSide = 4096;

// Adding 0.5 before the cast, which truncates, rounds to the nearest: 0.5 gives 128.
uint8_t byte(float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

void put(Pixels& p, int x, int y, const Color& c) {
  uint8_t* d = p.at(x, y);
  d[0] = byte(c.r), d[1] = byte(c.g), d[2] = byte(c.b), d[3] = byte(c.a);
}

Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Unsigned arithmetic wraps by definition, so overflow here is harmless and repeatable. The shifts
// fold high bits into the low 16 that value_noise() keeps.
uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Smooth value noise that repeats across the texture.
float value_noise(float x, float y, int period, uint32_t seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  auto corner = [&](int cx, int cy) {
    // The second modulo brings negative cells into range: with period 4, -1 becomes 3 and 4
    // becomes 0, so opposite edges share corners.
    cx = ((cx % period) + period) % period;
    cy = ((cy % period) + period) % period;
    return (hash(cx, cy, seed) & 0xffff) / 65535.0f;
  };
  // This curve is flat at 0 and 1, which hides creases where cells meet.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * sx;
  float bot = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * sx;
  return top + (bot - top) * sy;
}

Pixels blank(int w, int h) {
  Pixels p;
  p.width = std::clamp(w, 1, kMaxImageSide);
  p.height = std::clamp(h, 1, kMaxImageSide);
  p.rgba.assign(size_t(p.width) * p.height * 4, 255);
  return p;
}

// Names a known generator and no file, so making it cannot fail back into this function. 16 pixels
// at scale 4 give squares of 4 pixels.
Pixels missing_file() {
  Texture t("missing");
  t.generator = "checker";
  t.color_a = {1, 0, 1, 1};
  t.color_b = {0.1f, 0.1f, 0.1f, 1};
  t.width = t.height = 16;
  t.scale = 4;
  return generate_pixels(t);
}

}  // namespace

Pixels generate_pixels(const Texture& t) {
  Pixels p = blank(t.width, t.height);
  float repeats = t.scale > 0 ? t.scale : 1;
  const std::string& g = t.generator;
  bool known = g == "checker" || g == "stripes" || g == "gradient" || g == "noise";
  if (!known)
    log::error("texture '" + t.name() + "': unknown generator '" + g + "', plain colour used");
  uint32_t seed = 0;
  // Seeding from the name gives noise textures with different names different patterns.
  for (char c : t.name()) seed = seed * 31 + static_cast<uint8_t>(c);
  for (int y = 0; y < p.height; ++y) {
    float v = (y + 0.5f) / p.height;
    for (int x = 0; x < p.width; ++x) {
      float u = (x + 0.5f) / p.width;
      Color c = t.color_a;
      if (g == "checker") {
        // With width 16 and scale 4, x = 5 gives u = 0.34375 and cell 1; in row 0 the sum is odd,
        // so color_b. An even whole scale keeps the colours alternating across the repeat.
        int cx = static_cast<int>(u * repeats), cy = static_cast<int>(v * repeats);
        c = ((cx + cy) & 1) ? t.color_b : t.color_a;
      } else if (g == "stripes") {
        c = (static_cast<int>(u * repeats) & 1) ? t.color_b : t.color_a;
      } else if (g == "gradient") {
        c = mix(t.color_a, t.color_b, v);
      } else if (g == "noise") {
        // A whole period is needed for the noise to wrap. The finer layer multiplies its period by
        // 4 as well, and the weights add up to 1, so n stays within 0 to 1.
        int period = std::max(1, static_cast<int>(repeats));
        float n = 0.65f * value_noise(u * period, v * period, period, seed) +
                  0.35f * value_noise(u * period * 4, v * period * 4, period * 4, seed + 1);
        c = mix(t.color_a, t.color_b, n);
      }
      put(p, x, y, c);
    }
  }
  return p;
}

Pixels texture_pixels(const Texture& t, const std::filesystem::path& content_dir) {
  if (t.file.empty()) return generate_pixels(t);
  std::filesystem::path path = content_dir / t.file;
  int w = 0, h = 0, n = 0;
  // The header is read first: a picture past the cap would decode to gigabytes.
  if (stbi_info(path.string().c_str(), &w, &h, &n) && (w > kMaxImageSide || h > kMaxImageSide)) {
    log::error("texture '" + t.name() + "': '" + t.file + "' is " + std::to_string(w) + " x " +
               std::to_string(h) + " pixels, more than " + std::to_string(kMaxImageSide) +
               " on a side");
    return missing_file();
  }
  // The final 4 asks for RGBA whatever the file holds, which the copy below relies on for its
  // size; n still receives the file's own channel count.
  unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  if (!data) {
    log::error("texture '" + t.name() + "': cannot read '" + t.file +
               "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown error"));
    return missing_file();
  }
  Pixels p;
  p.width = w;
  p.height = h;
  p.rgba.assign(data, data + size_t(w) * h * 4);
  stbi_image_free(data);
  return p;
}

}  // namespace kb::render
