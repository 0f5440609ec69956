// What the UI looks like this frame, for a renderer: every enabled root
// canvas back to front (lowest sortingOrder first), and in each the visible
// graphics back to front. Built by the same walk as the pointer's hit test,
// so what is drawn on top is what the pointer hits first. A graphic whose
// final alpha is 0 is left out (nothing to draw) but still takes the
// pointer. Read-only: building it changes nothing but bringing layouts up to
// date. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextAnchor.h"

class Canvas;
class Graphic;
class Sprite;
class Texture2D;

struct UIDrawItem {
  enum class Kind { Image, Text, Other };
  Kind kind = Kind::Other;
  Handle<Graphic> graphic;
  // Pixels, bottom-left origin: the bounding rectangle of the drawn part and
  // its four corners (bottom-left, top-left, top-right, bottom-right; they
  // differ from the rectangle's only for rotated graphics).
  Rect screenRect;
  std::array<Vector2, 4> corners;
  // Graphic colour times tint, alpha times renderer and group alpha.
  Color color;
  // Image: the sprite (may be empty) and its texture and texture rectangle
  // (0 ... 1, bottom-left origin; for a filled image, the filled part).
  std::shared_ptr<Sprite> sprite;
  std::shared_ptr<Texture2D> texture;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
  // Text: the string, the font name, the size in canvas units and in pixels
  // (times the canvas scale factor and the scales of the objects above) and
  // the alignment in the rectangle.
  std::string text;
  std::string font;
  float fontSizePixels = 0.0f;
  int32_t fontSize = 0;
  TextAnchor alignment = TextAnchor::UpperLeft;
};

struct UICanvasDrawList {
  Handle<Canvas> canvas;
  int32_t sortingOrder = 0;
  float scaleFactor = 1.0f;
  std::vector<UIDrawItem> items;  // back to front
};

namespace UIDrawList {
std::vector<UICanvasDrawList> Build();
}
