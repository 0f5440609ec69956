/*
 * Builds sprites and converts their pixel rectangle into texture coordinates. The whole-texture
 * Create hands over to the rectangle one, so the checks there run before either makes a sprite.
 */
#include "engine/ui/Sprite.h"

#include <cmath>

#include "engine/log/Checks.h"
#include "engine/math/Finite.h"
#include "engine/resources/Texture2D.h"

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                       std::string name) {
  Check::Argument(Finite(rect) && rect.width > 0.0f && rect.height > 0.0f, [&] {
    return "Sprite '" + name + "': the rectangle must be finite with a positive width and height";
  });
  // Touching the edge is allowed: in a 64 x 64 texture a rectangle at 32 may be 32 wide, but not
  // 33. Without a texture there are no bounds to check.
  Check::Argument(
      !texture || (rect.x >= 0.0f && rect.y >= 0.0f && rect.xMax() <= static_cast<float>(texture->width()) &&
                   rect.yMax() <= static_cast<float>(texture->height())),
      [&] {
        return "Sprite '" + name + "': the rectangle lies outside its " + std::to_string(texture->width()) +
               " x " + std::to_string(texture->height()) + " texture";
      });
  auto sprite = std::make_shared<Sprite>();
  sprite->name = std::move(name);
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, std::string name) {
  Check::Argument(texture != nullptr, [&] { return "Sprite '" + name + "': no texture"; });
  // Size and fallback name are read before the texture pointer is moved away below.
  const Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  if (name.empty()) name = texture->name;
  return Create(std::move(texture), whole, std::move(name));
}

Rect Sprite::textureRect01() const {
  if (!texture_) return Rect(0.0f, 0.0f, 1.0f, 1.0f);
  // Example: the rectangle (32, 0, 32, 64) in a 128 x 64 texture gives (0.25, 0, 0.25, 1).
  const float w = static_cast<float>(texture_->width());
  const float h = static_cast<float>(texture_->height());
  return Rect(rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h);
}
