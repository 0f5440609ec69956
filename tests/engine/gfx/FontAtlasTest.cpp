#include <gtest/gtest.h>

#include "engine/gfx/FontAtlas.h"

namespace {

TEST(FontAtlas, MalformedFontsAreRefusedWithTheReason) {
  std::string error;
  EXPECT_EQ(FontAtlas::FromBytes({}, error), nullptr);
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
  EXPECT_EQ(FontAtlas::FromBytes(std::vector<uint8_t>(64, 0xAB), error), nullptr);
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
  EXPECT_EQ(FontAtlas::Load("/no/such/font.ttf", error), nullptr);
  EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
}

TEST(FontAtlas, Utf8DecodingNeverReadsPastTheTextAndMarksBadBytes) {
  struct Case {
    std::string text;
    std::vector<uint32_t> codepoints;
  };
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},  // "été"
      {"\xE3\x81\x82", {0x3042}},                // a Japanese kana: decoded, drawn as '?'
      {"x\xC3", {'x', 0xFFFD}},                  // cut short at the end
      {"\xE3\x81", {0xFFFD, 0xFFFD}},            // cut short: each byte marked
      {"\x80\xFFz", {0xFFFD, 0xFFFD, 'z'}},      // stray continuation and invalid bytes
      {"\xC3(", {0xFFFD, '('}},                  // lead byte without its continuation
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    for (std::size_t i = 0; i < c.text.size();) got.push_back(NextCodepoint(c.text, i));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}

TEST(FontAtlas, DefaultFontMeasuresAndPlacesGlyphs) {
  const auto font = FontAtlas::Default();
  if (!font) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  EXPECT_GT(font->MeasureWidth("WWW", 32), font->MeasureWidth("iii", 32));
  EXPECT_FLOAT_EQ(font->MeasureWidth("abc", 64), 2 * font->MeasureWidth("abc", 32));
  std::vector<GlyphQuad> quads;
  font->AppendLine("a b", 10, 100, 32, quads);
  ASSERT_EQ(quads.size(), 2u);  // the space has no quad
  EXPECT_GE(quads[0].x0, 10.0f);
  EXPECT_LT(quads[0].x1, quads[1].x0);
  // 'a' sits on the baseline (y up): its bottom near 100, its top above it.
  EXPECT_NEAR(quads[0].y0, 100.0f, 2.0f);
  EXPECT_GT(quads[0].y1, 110.0f);
}

}  // namespace
