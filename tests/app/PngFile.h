#pragma once
// A PNG read back as RGBA for tests that look at what was drawn (empty when unreadable).
#include <stb_image.h>

#include <string>
#include <vector>

namespace kbtest {

struct Png {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  const unsigned char* at(int x, int y) const { return &rgba[(size_t(y) * w + x) * 4]; }
};

inline Png read_png(const std::string& path) {
  Png p;
  int n = 0;
  if (unsigned char* d = stbi_load(path.c_str(), &p.w, &p.h, &n, 4)) {
    p.rgba.assign(d, d + size_t(p.w) * p.h * 4);
    stbi_image_free(d);
  }
  return p;
}

}  // namespace kbtest
