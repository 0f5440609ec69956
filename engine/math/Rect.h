// 2D rectangle: position (x, y) of its minimum corner and its width and height
// (pixels for screens, any unit otherwise). Pure value type, thread-safe.
#pragma once

#include "engine/math/Vector2.h"

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_)
      : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(const Vector2& position, const Vector2& size)
      : x(position.x), y(position.y), width(size.x), height(size.y) {}
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr void SetCenter(const Vector2& c) {
    x = c.x - width * 0.5f;
    y = c.y - height * 0.5f;
  }

  // Minimum edges inclusive, maximum edges exclusive, so tiled rectangles never
  // both claim a point. With allowInverse, a negative width or height is
  // treated as the same rectangle spanned the other way.
  constexpr bool Contains(const Vector2& p, bool allowInverse = false) const {
    float x0 = xMin(), x1 = xMax(), y0 = yMin(), y1 = yMax();
    if (allowInverse) {
      if (x1 < x0) {
        const float t = x0;
        x0 = x1;
        x1 = t;
      }
      if (y1 < y0) {
        const float t = y0;
        y0 = y1;
        y1 = t;
      }
    }
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
  }
  // Open overlap: rectangles that only share an edge do not overlap.
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  constexpr bool operator==(const Rect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
};
