#include "platform/render/ParallelDeflate.h"

// Built where the platform has zlib and threads (not the web page).
#if KB_PARALLEL_PNG
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace kb::render {

namespace {

// Below this a strip costs less than starting its thread.
constexpr size_t kLeastStrip = 256 * 1024;

struct Strip {
  const unsigned char* data = nullptr;
  size_t length = 0;
  bool last = false;
  std::vector<unsigned char> out;
  uLong adler = 0;
  bool ok = false;
};

// Raw deflate of one strip: a full flush ends it on a byte boundary unless it is the
// stream's last, which finishes the stream.
void deflate_strip(Strip& s, int level) {
  s.adler = adler32(adler32(0, nullptr, 0), s.data, static_cast<uInt>(s.length));
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  // The bound covers a finished stream; a flush's empty block needs a few bytes more.
  s.out.resize(deflateBound(&z, static_cast<uLong>(s.length)) + 16);
  z.next_in = const_cast<Bytef*>(s.data);
  z.avail_in = static_cast<uInt>(s.length);
  z.next_out = s.out.data();
  z.avail_out = static_cast<uInt>(s.out.size());
  int r = deflate(&z, s.last ? Z_FINISH : Z_FULL_FLUSH);
  s.ok = z.avail_in == 0 && (s.last ? r == Z_STREAM_END : r == Z_OK && z.avail_out > 0);
  s.out.resize(z.total_out);
  deflateEnd(&z);
}

}  // namespace

unsigned char* deflate_in_strips(const unsigned char* data, size_t length, size_t& out_length,
                                 int level, int strips) {
  size_t count = std::clamp<size_t>(length / kLeastStrip, 1, size_t(std::max(1, strips)));
  std::vector<Strip> parts(count);
  for (size_t i = 0; i < count; ++i) {
    size_t begin = length * i / count, end = length * (i + 1) / count;
    parts[i].data = data + begin;
    parts[i].length = end - begin;
    parts[i].last = i + 1 == count;
  }
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < count; ++i) helpers.emplace_back(deflate_strip, std::ref(parts[i]), level);
  deflate_strip(parts[0], level);
  for (std::thread& t : helpers) t.join();

  size_t total = 2 + 4;  // header and checksum
  for (const Strip& s : parts) {
    if (!s.ok) return nullptr;
    total += s.out.size();
  }
  auto* out = static_cast<unsigned char*>(std::malloc(total));
  if (!out) return nullptr;
  // Deflate with a 32 KiB window; the check bits make the header a multiple of 31.
  out[0] = 0x78;
  out[1] = 0x01;
  size_t at = 2;
  uLong adler = parts[0].adler;
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(out + at, parts[i].out.data(), parts[i].out.size());
    at += parts[i].out.size();
    if (i > 0)
      adler = adler32_combine(adler, parts[i].adler, static_cast<z_off_t>(parts[i].length));
  }
  for (int shift = 24; shift >= 0; shift -= 8)
    out[at++] = static_cast<unsigned char>(adler >> shift);
  out_length = at;
  return out;
}

}  // namespace kb::render
#endif
