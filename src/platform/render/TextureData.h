#pragma once
// Pictures for textures (no GL): generated from a texture's description, or read from
// a file under the content folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Assets.h"

namespace kb::render {

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top
  uint8_t* at(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// "checker", "stripes", "gradient" (color_a at the top to color_b at the bottom),
// "noise"; an unknown generator gives plain color_a and an error in the log.
Pixels generate_pixels(const Texture& texture);
// The file (relative to content_dir) or the generated pattern; a file that cannot be
// read is an error in the log and shows as a magenta checker.
Pixels texture_pixels(const Texture& texture, const std::filesystem::path& content_dir);

}  // namespace kb::render
