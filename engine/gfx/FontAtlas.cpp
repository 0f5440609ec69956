/*
 * Bakes two character ranges of a TrueType font into one coverage bitmap and lays out single lines
 * of UTF-8 text from it. Loading reads the bytes, packs the glyphs, then stores their boxes,
 * texture coordinates and advances in range order, which the glyph lookup relies on. Measuring and
 * layout share the same decoder and lookup, so their widths agree apart from rounding. Metrics are
 * held at the bake size and scaled to the requested font size on use.
 */
#include "engine/gfx/FontAtlas.h"

#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/log/Debug.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wshadow"
#else
#pragma GCC diagnostic ignored "-Wshadow=local"
#endif
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#ifndef SCINDRA_DEFAULT_FONT
#define SCINDRA_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace {

constexpr int kAsciiFirst = 32, kAsciiCount = 95;   // ' ' ... '~'
constexpr int kLatinFirst = 160, kLatinCount = 96;  // NBSP ... 'ÿ'
constexpr int kAtlasSize = 1024;  // pixels; room for both ranges at 48 px, 2 x 2 oversampled

}  // namespace

// Needs i < s.size() and always moves i forward, so callers' loops end. Bytes C3 A9 give cp = 3,
// then (3 << 6) | 0x29 = 0xE9, and i grows by 2. Malformed input yields U+FFFD.
uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b0 = byte(i);
  int extra = 0;
  uint32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1Fu;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0Fu;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07u;
  } else {
    ++i;
    return 0xFFFD;
  }
  // i + extra is the index of the last byte needed, so reaching s.size() means it is missing.
  if (i + static_cast<std::size_t>(extra) >= s.size()) {  // cut short
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      // Steps over the lead byte only, so the byte that broke the sequence is read afresh: C3 41
      // gives U+FFFD, then 'A'.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

std::shared_ptr<FontAtlas> FontAtlas::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open font " + path;
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto font = FromBytes(std::move(bytes), error);
  if (!font) error = path + ": " + error;
  return font;
}

std::shared_ptr<FontAtlas> FontAtlas::FromBytes(std::vector<uint8_t> bytes, std::string& error) {
  // stb_truetype is given no length, so a tiny buffer must be turned away before it reads the
  // header.
  if (bytes.size() < 12) {
    error = "not a TrueType font (too short)";
    return nullptr;
  }
  const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
  stbtt_fontinfo info;
  if (offset < 0 || stbtt_InitFont(&info, bytes.data(), offset) == 0) {
    error = "not a TrueType font";
    return nullptr;
  }
  auto font = std::shared_ptr<FontAtlas>(new FontAtlas());
  font->atlasWidth_ = font->atlasHeight_ = kAtlasSize;
  font->atlas_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);

  stbtt_pack_context pack;
  // Stride 0 means tightly packed rows; the 1 is the padding in pixels that keeps neighbouring
  // glyphs from bleeding into each other when sampled.
  if (stbtt_PackBegin(&pack, font->atlas_.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr) == 0) {
    error = "cannot start packing the glyph atlas";
    return nullptr;
  }
  // Must come before the ranges are packed, since it decides how large each glyph is rendered.
  stbtt_PackSetOversampling(&pack, 2, 2);
  std::vector<stbtt_packedchar> packed(kAsciiCount + kLatinCount);
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = kBakeSize;
  ranges[0].first_unicode_codepoint_in_range = kAsciiFirst;
  ranges[0].num_chars = kAsciiCount;
  ranges[0].chardata_for_range = packed.data();
  ranges[1].font_size = kBakeSize;
  ranges[1].first_unicode_codepoint_in_range = kLatinFirst;
  ranges[1].num_chars = kLatinCount;
  // Both ranges write into one array, ASCII at 0 to 94 and Latin from 95 on, the order GlyphFor
  // indexes by.
  ranges[1].chardata_for_range = packed.data() + kAsciiCount;
  const int ok = stbtt_PackFontRanges(&pack, bytes.data(), offset, ranges, 2);
  // Ends the packing before the result is tested, so its working memory is freed on failure too.
  stbtt_PackEnd(&pack);
  if (ok == 0) {
    error = "the glyphs do not fit the atlas";
    return nullptr;
  }
  font->glyphs_.reserve(packed.size());
  for (std::size_t k = 0; k < packed.size(); ++k) {
    float x = 0, y = 0;
    stbtt_aligned_quad q;
    // The pen starts at (0, 0), so the quad holds offsets from the baseline origin and x comes
    // back as the advance. The final 0 turns off rounding to whole pixels.
    stbtt_GetPackedQuad(packed.data(), kAtlasSize, kAtlasSize, static_cast<int>(k), &x, &y, &q, 0);
    font->glyphs_.push_back(Glyph{q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, x});
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  font->ascent_ = static_cast<float>(ascent) * scale;
  font->descent_ = static_cast<float>(descent) * scale;
  // Descent is normally negative, so subtracting it adds to the height. The scale makes ascent
  // minus descent equal kBakeSize, so a font with no gap gets a line height of kBakeSize.
  font->lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
  return font;
}

std::shared_ptr<FontAtlas> FontAtlas::Default() {
  static std::once_flag once;
  static std::shared_ptr<FontAtlas> font;
  // Tried once per process: after a failure each later call returns null without another log line,
  // so callers must check.
  std::call_once(once, [] {
    std::string error;
    font = Load(SCINDRA_DEFAULT_FONT, error);
    if (!font) Debug::LogError("FontAtlas: no default font, text will not be drawn: " + error);
  });
  return font;
}

const FontAtlas::Glyph& FontAtlas::GlyphFor(uint32_t cp) const {
  if (cp >= static_cast<uint32_t>(kAsciiFirst) && cp < static_cast<uint32_t>(kAsciiFirst + kAsciiCount)) {
    return glyphs_[cp - kAsciiFirst];
  }
  if (cp >= static_cast<uint32_t>(kLatinFirst) && cp < static_cast<uint32_t>(kLatinFirst + kLatinCount)) {
    // Latin glyphs follow the 95 ASCII ones: 0xE9 (233) is at 95 + (233 - 160) = 168.
    return glyphs_[kAsciiCount + (cp - kLatinFirst)];
  }
  // A tab takes the space's glyph and so its advance; there are no tab stops.
  if (cp == '\t') return glyphs_[0];
  // Anything else, U+FFFD and newlines included, becomes '?', so split text into lines before
  // measuring or drawing.
  return glyphs_['?' - kAsciiFirst];
}

float FontAtlas::MeasureWidth(std::string_view utf8, float fontSize) const {
  float width = 0;
  for (std::size_t i = 0; i < utf8.size();) width += GlyphFor(NextCodepoint(utf8, i)).advance;
  return width * fontSize / kBakeSize;
}

void FontAtlas::AppendLine(std::string_view utf8, float x, float baselineY, float fontSize,
                           std::vector<GlyphQuad>& out) const {
  const float s = fontSize / kBakeSize;
  float pen = x;
  for (std::size_t i = 0; i < utf8.size();) {
    const uint32_t cp = NextCodepoint(utf8, i);
    const Glyph& g = GlyphFor(cp);
    const bool blank = cp == ' ' || cp == '\t' || cp == 0xA0;  // nothing to draw, only an advance
    // With s = 0.5, baselineY = 100, y0 = -10 and y1 = 2, the quad runs from 99 up to 105. The
    // flip swaps the edges, so v1 goes with the bottom and v0 with the top.
    if (!blank && g.x1 > g.x0 && g.y1 > g.y0) {
      // Glyph offsets are y down from the baseline; the screen here is y up.
      out.push_back(GlyphQuad{pen + g.x0 * s, baselineY - g.y1 * s, pen + g.x1 * s, baselineY - g.y0 * s,
                              g.u0, g.v1, g.u1, g.v0});
    }
    pen += g.advance * s;
  }
}
