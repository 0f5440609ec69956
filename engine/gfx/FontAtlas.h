// A TrueType font rasterised once into a single-channel glyph atlas
// (stb_truetype, 2 x 2 oversampling), for drawing text at any pixel size by
// scaling the baked glyphs. Covers printable ASCII and Latin-1; other code
// points draw as '?'. Text is UTF-8; malformed bytes also draw as '?'.
//
// Immutable after loading: safe to read from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One glyph placed on screen: corners (x0, y0) bottom left and (x1, y1) top
// right in pixels with y up; (u0, v0) and (u1, v1) are the atlas coordinates
// at those corners (atlas row 0 is v = 0).
struct GlyphQuad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};

class FontAtlas {
 public:
  // Pixel height the glyphs are rasterised at; larger sizes are scaled up.
  static constexpr float kBakeSize = 48.0f;

  // Loads a TrueType file. nullptr with the reason in `error` for a missing
  // or malformed file.
  static std::shared_ptr<FontAtlas> Load(const std::string& path, std::string& error);
  static std::shared_ptr<FontAtlas> FromBytes(std::vector<uint8_t> bytes, std::string& error);
  // DejaVu Sans from the system's fonts (loaded once); nullptr, with one
  // logged error, when it is not installed.
  static std::shared_ptr<FontAtlas> Default();

  // Metrics at a font size (pixel height of the em square).
  float Ascent(float fontSize) const { return ascent_ * fontSize / kBakeSize; }
  float Descent(float fontSize) const {
    return descent_ * fontSize / kBakeSize;
  }  // negative: below the baseline
  float LineHeight(float fontSize) const { return lineHeight_ * fontSize / kBakeSize; }
  // Advance width of one line of text in pixels.
  float MeasureWidth(std::string_view utf8, float fontSize) const;

  // Appends the quads of one line whose baseline starts at (x, baselineY).
  void AppendLine(std::string_view utf8, float x, float baselineY, float fontSize,
                  std::vector<GlyphQuad>& out) const;

  int32_t atlasWidth() const { return atlasWidth_; }
  int32_t atlasHeight() const { return atlasHeight_; }
  // Coverage 0 ... 255, atlasWidth * atlasHeight bytes, rows from the top.
  const std::vector<uint8_t>& atlas() const { return atlas_; }

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // offsets from the pen at kBakeSize, y down
    float u0, v0, u1, v1;
    float advance;
  };
  const Glyph& GlyphFor(uint32_t codepoint) const;

  std::vector<Glyph> glyphs_;  // ASCII 32 ... 126, then Latin-1 160 ... 255
  float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
  int32_t atlasWidth_ = 0, atlasHeight_ = 0;
  std::vector<uint8_t> atlas_;
};

// Decodes one UTF-8 code point at `i` and advances past it; a malformed
// sequence gives U+FFFD and skips one byte.
uint32_t NextCodepoint(std::string_view utf8, std::size_t& i);
