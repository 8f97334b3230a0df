#pragma once
// GL textures of the scenes' texture assets, made on first use. An entry holds its
// asset, so a freed asset's address is never mistaken for a new one; entries nobody
// else holds any more are dropped by sweep().
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "platform/engine/Assets.h"
#include "platform/render/Gl.h"

namespace kb::render {

class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path content_dir) : content_dir_(std::move(content_dir)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of an asset, or the plain white one for none.
  GLuint get(const std::shared_ptr<Texture>& texture);
  GLuint white();
  void sweep();
  size_t size() const { return entries_.size(); }
  size_t bytes() const;

 private:
  struct Entry {
    std::shared_ptr<Texture> asset;
    GLuint id = 0;
    size_t bytes = 0;
  };
  std::filesystem::path content_dir_;
  std::unordered_map<const Texture*, Entry> entries_;
  GLuint white_ = 0;
};

// Uploads RGBA pixels (rows from the top) as a repeating, mipmapped texture.
GLuint upload_texture(int width, int height, const unsigned char* rgba);
// Bytes of an RGBA texture with its mipmaps.
size_t mipmapped_bytes(int width, int height);

}  // namespace kb::render
