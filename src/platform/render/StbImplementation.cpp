// The one place the stb libraries' implementations are compiled. Where the platform has
// libdeflate (not the web page), PNGs are deflated by it.
#if KB_LIBDEFLATE
#include <libdeflate.h>

#include <cstdlib>

namespace {

// PNGs are deflated by libdeflate at a fast level: stb's own compressor takes several
// times as long over a screenshot, for a file only a little smaller.
constexpr int kPngDeflateLevel = 2;

// One compressor per thread, kept: making one is a fair part of deflating a screenshot.
struct Compressor {
  libdeflate_compressor* c = libdeflate_alloc_compressor(kPngDeflateLevel);
  ~Compressor() {
    if (c) libdeflate_free_compressor(c);
  }
};

unsigned char* deflate_for_png(unsigned char* data, int length, int* out_length, int) {
  thread_local Compressor compressor;
  libdeflate_compressor* c = compressor.c;
  if (!c) return nullptr;
  size_t bound = libdeflate_zlib_compress_bound(c, static_cast<size_t>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));  // stb frees it
  size_t n = out ? libdeflate_zlib_compress(c, data, static_cast<size_t>(length), out, bound) : 0;
  if (n == 0) {
    std::free(out);
    return nullptr;
  }
  *out_length = static_cast<int>(n);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS deflate_for_png
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
