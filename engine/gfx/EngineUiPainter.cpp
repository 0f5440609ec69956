// PaintEngineUi: engine/ui's draw list turned into UiPainter items.
#include <cmath>

#include "engine/gfx/UiPainter.h"
#include "engine/ui/UIDrawList.h"

namespace {

// Compares two opposite corners with the rectangle's minimum and maximum. A rectangle at (10, 20)
// sized 30 by 40 needs corners[0] near (10, 20) and corners[2] near (40, 60); a quad turned by 90
// degrees fails.
bool IsAxisAligned(const UIDrawItem& d) {
  const Rect& r = d.screenRect;
  const auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  return near(d.corners[0].x, r.x) && near(d.corners[0].y, r.y) && near(d.corners[2].x, r.x + r.width) &&
         near(d.corners[2].y, r.y + r.height);
}

}  // namespace

void PaintEngineUi(UiPainter& painter) {
  for (const UICanvasDrawList& canvas : UIDrawList::Build()) {
    for (const UIDrawItem& d : canvas.items) {
      UiDrawItem item;
      item.rect = d.screenRect;
      item.color = d.color;
      switch (d.kind) {
        case UIDrawItem::Kind::Image:
          item.kind = UiDrawItem::Kind::Image;
          item.texture = d.texture;
          item.uv = d.uvRect;
          // Corners are passed on only when the rectangle cannot describe the quad by itself.
          if (!IsAxisAligned(d)) {
            item.hasCorners = true;
            item.corners = d.corners;
          }
          break;
        case UIDrawItem::Kind::Text:
          item.kind = UiDrawItem::Kind::Text;
          item.text = d.text;
          // A pixel size of zero or less counts as unset and falls back to fontSize.
          item.fontSize = d.fontSizePixels > 0 ? d.fontSizePixels : static_cast<float>(d.fontSize);
          // Both enumerations list the nine anchors in the same order.
          item.alignment = static_cast<UiTextAnchor>(static_cast<int>(d.alignment));
          break;
        case UIDrawItem::Kind::Other:
          // Continues the item loop, not the switch, so nothing is added for this kind.
          continue;
      }
      painter.Add(std::move(item));
    }
  }
}
