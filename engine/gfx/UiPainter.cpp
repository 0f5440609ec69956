/*
 * Collects draw requests as a plain list in call order, and separately works out where the lines
 * of a text item go. Nothing is drawn here. Layout measures each line first, since the block's
 * height and each line's width decide the alignment.
 */
#include "engine/gfx/UiPainter.h"

#include "engine/gfx/FontAtlas.h"

// The item keeps its default kind, Image, and has no texture, which makes it a plain rectangle.
void UiPainter::DrawRect(const Rect& rect, const Color& color) {
  UiDrawItem item;
  item.rect = rect;
  item.color = color;
  items_.push_back(std::move(item));
}

void UiPainter::DrawImage(const Rect& rect, std::shared_ptr<Texture2D> texture, const Color& color,
                          const Rect& uv) {
  UiDrawItem item;
  item.rect = rect;
  item.color = color;
  item.texture = std::move(texture);
  item.uv = uv;
  items_.push_back(std::move(item));
}

void UiPainter::DrawText(const Rect& rect, std::string text, float fontSize, const Color& color,
                         UiTextAnchor alignment) {
  UiDrawItem item;
  item.kind = UiDrawItem::Kind::Text;
  item.rect = rect;
  item.color = color;
  item.text = std::move(text);
  item.fontSize = fontSize;
  item.alignment = alignment;
  items_.push_back(std::move(item));
}

std::vector<UiTextLine> LayoutUiText(const FontAtlas& font, const UiDrawItem& item) {
  std::vector<UiTextLine> lines;
  std::string_view rest = item.text;
  // Runs at least once, so empty text gives one empty line and lines.size() - 1 below cannot wrap
  // around. A trailing line break adds an empty last line.
  while (true) {
    const std::size_t cut = rest.find('\n');
    UiTextLine line;
    line.text = std::string(rest.substr(0, cut));
    line.width = font.MeasureWidth(line.text, item.fontSize);
    lines.push_back(std::move(line));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  const float lineHeight = font.LineHeight(item.fontSize);
  const float ascent = font.Ascent(item.fontSize);
  // Descent is subtracted, so a negative value adds height: two lines with line height 40, ascent
  // 30 and descent -10 make 40 + 30 + 10 = 80.
  const float blockHeight =
      lineHeight * static_cast<float>(lines.size() - 1) + ascent - font.Descent(item.fontSize);
  const int anchor = static_cast<int>(item.alignment);
  // Relies on the order of the enum's values: MiddleRight is 5, giving column 2 and row 1.
  const int column = anchor % 3, row = anchor / 3;  // row 0 upper, 1 middle, 2 lower
  const float top = item.rect.y + item.rect.height;
  float blockTop = top;
  // For a rectangle at y 100 with height 200 and a block of 80, the block starts at 300 - 60 =
  // 240. A block taller than the rectangle overflows equally above and below.
  if (row == 1) blockTop = top - (item.rect.height - blockHeight) * 0.5f;
  if (row == 2) blockTop = item.rect.y + blockHeight;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    UiTextLine& line = lines[k];
    line.baseline = blockTop - ascent - lineHeight * static_cast<float>(k);
    line.x = item.rect.x;
    if (column == 1) line.x = item.rect.x + (item.rect.width - line.width) * 0.5f;
    if (column == 2) line.x = item.rect.x + item.rect.width - line.width;
  }
  return lines;
}
