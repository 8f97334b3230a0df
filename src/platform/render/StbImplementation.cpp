// The one place the stb libraries' implementations are compiled. Where the platform has
// threads and zlib (not the web page), PNGs are deflated in strips at once.
#if KB_PARALLEL_PNG
#include <algorithm>
#include <thread>

#include "platform/render/ParallelDeflate.h"

namespace {

// PNGs are deflated at a fast level, in strips on up to four threads: stb's own
// compressor takes several times as long over a screenshot, for a file only a little
// smaller.
constexpr int kPngDeflateLevel = 2;
constexpr unsigned kMostThreads = 4;

unsigned char* deflate_for_png(unsigned char* data, int length, int* out_length, int) {
  static const int threads =
      static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads));
  size_t n = 0;
  unsigned char* out = kb::render::deflate_in_strips(data, static_cast<size_t>(length), n,
                                                     kPngDeflateLevel, threads);
  if (out) *out_length = static_cast<int>(n);
  return out;  // stb frees it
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
