// What the UI asks the renderer to draw over the scene, in screen pixels with
// the origin at the bottom left (the same frame as pointer input and the UI's
// layout rectangles): filled rectangles, images (a texture, or a part of it)
// and text. Items draw in the order they are added, later ones on top.
// Colours are final (a canvas group's opacity already multiplied into alpha).
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

class Texture2D;
class FontAtlas;

enum class UiTextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  Rect rect;  // pixels, bottom-left origin
  Color color = Color::white();
  std::shared_ptr<Texture2D> texture;  // Image: none draws a plain rectangle
  Rect uv{0, 0, 1, 1};                 // Image: part of the texture (0 ... 1, v up from the image's bottom)
  // Image: the four corners when the quad is not the rectangle (a rotated
  // graphic): bottom-left, top-left, top-right, bottom-right, pixels.
  bool hasCorners = false;
  std::array<Vector2, 4> corners{};
  std::string text;        // Text: UTF-8, '\n' breaks lines
  float fontSize = 32.0f;  // Text: pixels
  UiTextAnchor alignment = UiTextAnchor::UpperLeft;
};

class UiPainter {
 public:
  void DrawRect(const Rect& rect, const Color& color);
  void DrawImage(const Rect& rect, std::shared_ptr<Texture2D> texture, const Color& color = Color::white(),
                 const Rect& uv = Rect(0, 0, 1, 1));
  void DrawText(const Rect& rect, std::string text, float fontSize, const Color& color,
                UiTextAnchor alignment = UiTextAnchor::UpperLeft);
  void Add(UiDrawItem item) { items_.push_back(std::move(item)); }

  const std::vector<UiDrawItem>& items() const { return items_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<UiDrawItem> items_;
};

// Where the lines of a text item go: the pen start of each line's baseline in
// pixels (y up), aligned in the item's rectangle by its anchor. Lines are
// not wrapped and may overflow the rectangle.
struct UiTextLine {
  std::string text;
  float x = 0, baseline = 0, width = 0;
};
std::vector<UiTextLine> LayoutUiText(const FontAtlas& font, const UiDrawItem& item);

// Adds what the engine's UI shows this frame (engine/ui's draw list: every
// enabled canvas back to front, images and text) to `painter`. The draw list
// and the pointer's hit test come from one layout walk, so what is drawn on
// top here is what the pointer hits first. Every font name is drawn with
// the default font (FontAtlas::Default).
void PaintEngineUi(UiPainter& painter);
