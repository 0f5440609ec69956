/*
 * Combines a graphic's colours and finds its root canvas by walking up the parents.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

Handle<RectTransform> Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Handle<Canvas> Graphic::canvas() const {
  Handle<Canvas> top;
  // Goes on to the root without stopping at a match, so the outermost canvas wins over nested
  // ones.
  for (Transform* t = &*transform(); t != nullptr; t = t->parentRef()) {
    if (Handle<Canvas> c = t->gameObjectRef().GetComponent<Canvas>()) top = c;
  }
  return top;
}

void Graphic::SetRendererAlpha(float value) {
  // NaN is replaced first because std::clamp would let it through.
  rendererAlpha_ = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
}

Color Graphic::drawColor() const {
  Color c = color_ * tint_;
  c.a *= rendererAlpha_;
  return c;
}

bool Graphic::IsRaycastLocationValid(const Vector2& localPoint) const {
  (void)localPoint;
  return true;
}
