/*
 * Turns texture assets into GL textures on first request and hands out the same id until sweep()
 * or the destructor deletes it. Uploading, sweeping and destroying make GL calls, so the context
 * must be current for them.
 */
#include "platform/render/TextureCache.h"

#include <algorithm>

#include "platform/render/TextureData.h"

namespace kb::render {

GLuint upload_texture(int width, int height, const unsigned char* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return id;
}

// Both sides halve, rounding down but not below 1, until the level is 1 x 1: 4 x 2 gives 32 + 8 +
// 4 = 44 bytes.
size_t mipmapped_bytes(int width, int height) {
  size_t bytes = 0;
  for (int w = width, h = height;; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
    bytes += size_t(w) * h * 4;
    if (w == 1 && h == 1) break;
  }
  return bytes;
}

size_t TextureCache::bytes() const {
  size_t total = white_ ? 4 : 0;
  for (auto& [k, e] : entries_) total += e.bytes;
  return total;
}

TextureCache::~TextureCache() {
  for (auto& [k, e] : entries_) glDeleteTextures(1, &e.id);
  if (white_) glDeleteTextures(1, &white_);
}

GLuint TextureCache::white() {
  if (!white_) {
    const unsigned char px[4] = {255, 255, 255, 255};
    white_ = upload_texture(1, 1, px);
  }
  return white_;
}

GLuint TextureCache::get(const std::shared_ptr<Texture>& texture) {
  if (!texture) return white();
  auto it = entries_.find(texture.get());
  if (it != entries_.end()) return it->second.id;
  // Pixels are made once per entry, so later changes to the asset do not show, and a file that
  // failed to load keeps its checker until the entry is swept.
  Pixels p = texture_pixels(*texture, content_dir_);
  Entry e{texture, upload_texture(p.width, p.height, p.rgba.data()),
          mipmapped_bytes(p.width, p.height)};
  entries_.emplace(texture.get(), e);
  return e.id;
}

void TextureCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // A count of 1 means only this entry still holds the asset.
    if (it->second.asset.use_count() == 1) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kb::render
