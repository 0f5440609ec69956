/*
 * Flattens the collected canvases into plain draw items a renderer can use without walking the UI.
 * UILayout::Collect supplies the canvases and their graphics with corners, matrix and group state,
 * and their order is kept. Each graphic gets its final colour first, then the image or text
 * details, then its bounding rectangle.
 */
#include "engine/ui/UIDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"

namespace {

Rect Bounds(const std::array<Vector2, 4>& c) {
  // Starts from a real corner and compares all four, because after a rotation or mirroring any of
  // them can be the extreme one.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector2& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

Vector2 Screen(const Matrix4x4& m, float x, float y) {
  const Vector3 p = m.MultiplyPoint3x4(Vector3(x, y, 0.0f));
  return {p.x, p.y};
}

}  // namespace

namespace UIDrawList {

std::vector<UICanvasDrawList> Build() {
  std::vector<UICanvasDrawList> lists;
  for (const UICanvasNodes& canvas : UILayout::Collect()) {
    UICanvasDrawList list;
    list.canvas = canvas.canvas;
    list.sortingOrder = canvas.canvas->sortingOrder;
    list.scaleFactor = canvas.canvas->scaleFactor();
    for (const UIGraphicNode& node : canvas.graphics) {
      const Graphic* graphic = node.graphic.Get();
      if (graphic == nullptr) continue;
      UIDrawItem item;
      item.graphic = node.graphic;
      item.color = graphic->drawColor();
      item.color.a *= node.group.alpha;
      // Written as a negation so that a NaN alpha is skipped too.
      if (!(item.color.a > 0.0f)) continue;  // invisible; still hit by the pointer
      item.corners = node.corners;
      if (const auto* image = dynamic_cast<const Image*>(graphic)) {
        item.kind = UIDrawItem::Kind::Image;
        item.sprite = image->sprite;
        if (image->sprite) item.texture = image->sprite->texture();
        const Rect fill = image->FilledFraction();
        if (fill.width <= 0.0f || fill.height <= 0.0f) continue;
        const Rect& r = node.localRect;
        // The filled part in local units. Example: r.x -50, width 200, fill.x 0 and fill.width
        // 0.25 run from -50 to 0.
        const float x0 = r.x + fill.x * r.width, x1 = x0 + fill.width * r.width;
        const float y0 = r.y + fill.y * r.height, y1 = y0 + fill.height * r.height;
        // Each corner goes through the matrix, so a partly filled image stays correct when
        // rotated.
        item.corners = {Screen(node.screenFromLocal, x0, y0), Screen(node.screenFromLocal, x0, y1),
                        Screen(node.screenFromLocal, x1, y1), Screen(node.screenFromLocal, x1, y0)};
        const Rect uv = image->sprite ? image->sprite->textureRect01() : Rect(0.0f, 0.0f, 1.0f, 1.0f);
        // Cuts the texture rectangle by the same fractions, so the picture is cropped, not
        // squeezed: a uv width of 0.5 at fill.width 0.25 becomes 0.125.
        item.uvRect = Rect(uv.x + fill.x * uv.width, uv.y + fill.y * uv.height, fill.width * uv.width,
                           fill.height * uv.height);
      } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
        item.kind = UIDrawItem::Kind::Text;
        item.text = text->text;
        item.font = text->font;
        item.fontSize = text->fontSize;
        // The vertical scale of the whole chain (canvas scale, scaled parents, tweens).
        const Matrix4x4& m = node.screenFromLocal;
        // The length of the matrix's second column, which rotation does not change. Turned by 90
        // degrees at scale 2 the column is (-2, 0), so size 14 still gives 28 pixels.
        item.fontSizePixels = static_cast<float>(text->fontSize) * std::hypot(m(0, 1), m(1, 1));
        item.alignment = text->alignment;
      }
      // Comes last because a filled image has replaced the node's corners by now.
      item.screenRect = Bounds(item.corners);
      list.items.push_back(std::move(item));
    }
    lists.push_back(std::move(list));
  }
  return lists;
}

}  // namespace UIDrawList
