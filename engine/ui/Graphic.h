// The base of everything a canvas draws (Image, Text): a colour, whether the
// pointer can hit it, and the RectTransform that places it. A graphic is
// drawn and hit only under a root Canvas, while its object is active in the
// hierarchy and the component is enabled.
//
// Drawn colour = color * tint (a Selectable's transition) with alpha times
// the renderer alpha (a Toggle's check mark) and the CanvasGroup alpha above.
// Main thread only.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/SerializedFields.h"

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  // False: the pointer passes through to whatever lies below.
  bool raycastTarget = true;

  // Adds the RectTransform a graphic needs when the object has none.
  void Awake() override;

  const Color& color() const { return color_; }
  void SetColor(const Color& value) { color_ = value; }

  Handle<RectTransform> rectTransform() const;
  // The root canvas this graphic belongs to, or empty.
  Handle<Canvas> canvas() const;

  // Set by Selectable transitions; white by default.
  const Color& tint() const { return tint_; }
  void SetTint(const Color& value) { tint_ = value; }
  // 0 ... 1; hides the graphic without changing its colour (Toggle).
  float rendererAlpha() const { return rendererAlpha_; }
  void SetRendererAlpha(float value);

  // The colour as drawn, before the group alpha.
  Color drawColor() const;

  // Whether a point of the graphic's local rectangle counts as a hit; the
  // default takes the whole rectangle.
  virtual bool IsRaycastLocationValid(const Vector2& localPoint) const;

 protected:
  Color color_ = Color::white();
  Color tint_ = Color::white();
  float rendererAlpha_ = 1.0f;

 public:
  SCINDRA_FIELDS(Graphic, color_, raycastTarget)
};
