// A sprite: a rectangle of a texture shown by an Image. A shared asset (held
// by std::shared_ptr), like the texture it points at.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

class Texture2D;

class Sprite {
 public:
  std::string name;

  // `rect` in pixels of the texture, origin at its bottom-left corner; it must
  // lie inside the texture and have a positive size (std::invalid_argument
  // otherwise, naming the sprite). A sprite without texture (nullptr) is
  // allowed: it draws as a plain rectangle of the image's colour.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                        std::string name = {});
  // The whole texture (which must not be nullptr).
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, std::string name = {});

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  // rect divided by the texture size: the texture coordinates (0 ... 1,
  // bottom-left origin) a renderer samples. The unit rectangle without texture.
  Rect textureRect01() const;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
};
