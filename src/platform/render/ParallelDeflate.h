#pragma once
// A zlib stream (as a PNG's picture data holds) deflated in strips on a few threads at
// once: each strip ends byte-aligned on an empty block, so the strips join into one
// stream, and their checksums combine. A strip's matches do not reach into the strip
// before it, which costs a percent or so of the size.
#include <cstddef>

namespace kb::render {

// The stream in a buffer from malloc (the caller frees it), or nullptr when zlib fails.
// `level`: zlib's 1 (fastest) to 9; `strips`: at most this many threads.
unsigned char* deflate_in_strips(const unsigned char* data, size_t length, size_t& out_length,
                                 int level, int strips);

}  // namespace kb::render
