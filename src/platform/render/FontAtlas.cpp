/*
 * Packs two faces of a font into one single-channel picture and places text with it. load must
 * succeed first: until then line_width gives 0 and layout emits nothing. layout breaks the text
 * with wrap, which measures with line_width, then sends one quad per visible glyph to the caller's
 * function. Measuring and placing both decode the text and scale the same advances, so a line is
 * drawn as wide as it was measured.
 */
#include "platform/render/FontAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/engine/Log.h"

namespace kb::render {

namespace {
constexpr float kBakeSize = 48;  // pixel height the glyphs are packed at
constexpr int kAtlasSize = 2048;
struct Range {
  uint32_t first;
  int count;
};
// Characters that get a glyph, as first code point and count. The range from 32 must stay first,
// because glyph() takes its '?' from there.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2013, 2}, {0x2022, 1}, {0x2026, 1}};
}  // namespace

struct FontAtlas::Face {
  std::vector<unsigned char> ttf;
  std::vector<std::vector<stbtt_packedchar>> chars;  // per range
  // Never null: a character outside the ranges is shown as '?'.
  const stbtt_packedchar* glyph(uint32_t cp) const {
    for (size_t r = 0; r < std::size(kRanges); ++r)
      if (cp >= kRanges[r].first && cp < kRanges[r].first + kRanges[r].count)
        return &chars[r][cp - kRanges[r].first];
    return &chars[0]['?' - 32];
  }
};

// The lead byte gives the number of bytes that follow, and each of those adds six bits: E2 80 93
// goes 2, 0x80, 0x2013. A broken or cut-off sequence yields '?' and skips one byte, so reading
// picks up again at the next valid character.
std::vector<uint32_t> decode_utf8(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra > s.size() - 1) {
      out.push_back('?');
      ++i;
      continue;
    }
    uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = s[i + k];
      if ((cc & 0xc0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    out.push_back(ok ? cp : '?');
    i += ok ? extra + 1 : 1;
  }
  return out;
}

bool FontAtlas::load(const std::string& regular, const std::string& bold) {
  loaded_ = false;
  width_ = height_ = kAtlasSize;
  pixels_.assign(size_t(width_) * height_, 0);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, pixels_.data(), width_, height_, 0, 1, nullptr)) return false;
  // Glyphs are stored at twice the resolution in both directions; this has to be set before
  // packing.
  stbtt_PackSetOversampling(&pc, 2, 2);
  bool ok = true;
  auto pack = [&](const std::string& path) -> std::shared_ptr<Face> {
    auto f = std::make_shared<Face>();
    std::ifstream in(path, std::ios::binary);
    f->ttf.assign(std::istreambuf_iterator<char>(in), {});
    if (f->ttf.empty()) {
      log::error("font: cannot read '" + path + "'");
      ok = false;
      return nullptr;
    }
    std::vector<stbtt_pack_range> ranges;
    f->chars.resize(std::size(kRanges));
    for (size_t r = 0; r < std::size(kRanges); ++r) {
      f->chars[r].resize(kRanges[r].count);
      stbtt_pack_range pr{};
      pr.font_size = kBakeSize;
      pr.first_unicode_codepoint_in_range = static_cast<int>(kRanges[r].first);
      pr.num_chars = kRanges[r].count;
      // The packer writes through this pointer, so the vector is given its full size first.
      pr.chardata_for_range = f->chars[r].data();
      ranges.push_back(pr);
    }
    if (!stbtt_PackFontRanges(&pc, f->ttf.data(), 0, ranges.data(), int(ranges.size()))) {
      log::error("font: cannot pack '" + path + "'");
      ok = false;
    }
    return f;
  };
  regular_ = pack(regular);
  // Bold is tried only after regular succeeded; any failure leaves loaded_ false.
  if (ok) bold_ = pack(bold);
  // The packer works on pixels_ directly, so it must finish before the buffer is cut down below.
  stbtt_PackEnd(&pc);
  // The glyphs fill the rows from the top: the picture ends below the lowest one.
  int used = 1;
  for (const Face* f : {regular_.get(), bold_.get()})
    if (f)
      for (auto& range : f->chars)
        for (auto& c : range) used = std::max(used, c.y1 + 1);
  // Rounded up to a multiple of four: 601 used rows become 604. Texture coordinates are divided by
  // this height.
  height_ = std::min(height_, (used + 3) / 4 * 4);
  pixels_.resize(size_t(width_) * height_);
  pixels_.shrink_to_fit();
  loaded_ = ok;
  return ok;
}

const FontAtlas::Face& FontAtlas::face(bool bold) const {
  return bold && bold_ ? *bold_ : *regular_;
}

float FontAtlas::line_width(std::string_view utf8, float size, bool bold) const {
  if (!loaded_) return 0;
  const Face& f = face(bold);
  float k = size / kBakeSize, w = 0;
  for (uint32_t cp : decode_utf8(utf8)) w += f.glyph(cp)->xadvance * k;
  return w;
}

// Fills each line with as many words as fit. A word wider than the limit stays whole on its own
// line, an empty paragraph gives an empty line, and the result has at least one line even for
// empty text.
std::vector<std::string> FontAtlas::wrap(std::string_view text, float size, bool bold,
                                         float max_width) const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
    std::string line;
    size_t i = 0;
    while (i <= para.size()) {
      size_t sp = para.find(' ', i);
      std::string_view word = para.substr(i, sp == std::string_view::npos ? sp : sp - i);
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      // Half a unit of slack keeps text whose box was measured to fit from wrapping through
      // rounding.
      if (!line.empty() && line_width(candidate, size, bold) > max_width + 0.5f) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = candidate;
      }
      if (sp == std::string_view::npos) break;
      i = sp + 1;
    }
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

void FontAtlas::layout(std::string_view text, float size, bool bold, const Rect& rect,
                       int alignment, const std::function<void(const GlyphQuad&)>& out) const {
  if (!loaded_ || text.empty() || size <= 0) return;
  const Face& f = face(bold);
  float k = size / kBakeSize;
  std::vector<std::string> lines = wrap(text, size, bold, rect.w);
  float lh = line_height(size);
  // Centres the block in the rectangle; text too tall for it runs over equally above and below.
  // Two lines of 30 in a height of 100 start 20 down.
  float top = rect.y + (rect.h - lh * lines.size()) * 0.5f;
  // Capitals (about 0.73 of the size tall) sit centred in each line's box.
  float baseline0 = top + lh * 0.5f + size * 0.365f;
  for (size_t li = 0; li < lines.size(); ++li) {
    float w = line_width(lines[li], size, bold);
    float x = alignment == 0   ? rect.x
              : alignment == 2 ? rect.x + rect.w - w
                               : rect.x + (rect.w - w) * 0.5f;
    float baseline = baseline0 + li * lh;
    for (uint32_t cp : decode_utf8(lines[li])) {
      const stbtt_packedchar* g = f.glyph(cp);
      // A glyph without pixels, such as a space, emits no quad but still moves x on.
      if (g->x1 > g->x0) {
        GlyphQuad q;
        // The size on screen comes from the offsets, not from the packed box, whose pixels are
        // doubled by the oversampling.
        q.x0 = x + g->xoff * k;
        q.y0 = baseline + g->yoff * k;
        q.x1 = x + g->xoff2 * k;
        q.y1 = baseline + g->yoff2 * k;
        q.s0 = g->x0 / float(width_);
        q.t0 = g->y0 / float(height_);
        q.s1 = g->x1 / float(width_);
        q.t1 = g->y1 / float(height_);
        out(q);
      }
      x += g->xadvance * k;
    }
  }
}

}  // namespace kb::render
