// The layout rectangle of a UI object. Our Transform cannot be replaced by a
// subclass, so RectTransform is a component beside the object's Transform:
// the Transform keeps the local position, rotation and scale; RectTransform
// adds anchors, pivot, size and the anchored position, and keeps the
// Transform's local position in step with them.
//
// Layout (in the units of the canvas, pixels divided by its scale factor):
// the rectangle of a child is computed from its parent's rectangle, the root
// Canvas's rectangle (the whole screen) at the top.
//   anchor corners  = parent rect min + anchorMin / anchorMax * parent size
//   size            = (anchor corner max - anchor corner min) + sizeDelta
//   local position  = lerp(anchor corners, pivot) + anchoredPosition   (x, y)
//   rect (local)    = (-pivot * size, size), around the object's origin
// An object under a canvas without a RectTransform passes its parent's
// rectangle on to its children unchanged (its Transform still moves them).
//
// Both ways: setting the anchored position writes the Transform's local
// position at once; a local position written on the Transform (a tween, game
// code) is taken over as the new anchored position the next time the layout
// is read. The anchored position, not the local position, is kept when the
// parent's rectangle changes (a new screen size, other anchors): the
// Transform's local position follows at the next layout read (rect,
// anchoredPosition, GetWorldCorners, the pointer dispatch, the draw list,
// Canvas::ForceUpdateCanvases).
//
// "World" corners of an object under a screen-space canvas are screen pixels
// (bottom-left origin), as the pointer reports them; elsewhere they are the
// Transform's world space. Main thread only.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"

class Canvas;

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  // Fractions (0 ... 1) of the parent's rectangle; the default centres the
  // object in its parent.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  // The point of the own rectangle that sits at the anchored position, as a
  // fraction of the own size.
  Vector2 pivot{0.5f, 0.5f};
  // Size added to the distance between the anchors (canvas units).
  Vector2 sizeDelta{100.0f, 100.0f};

  void Awake() override;

  // The pivot's offset from the anchor reference point, canvas units. A
  // value that is not finite is refused (std::invalid_argument).
  Vector2 anchoredPosition();
  void SetAnchoredPosition(const Vector2& value);
  // (anchoredPosition, local z).
  Vector3 anchoredPosition3D();
  void SetAnchoredPosition3D(const Vector3& value);

  // The rectangle in the object's local space (canvas units).
  Rect rect() const;
  // Sets sizeDelta so that the rectangle has this size along the axis with
  // the current anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // Corners of `rect` in local space and in world space (see above), in the
  // order bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners();
  void GetWorldCorners(std::array<Vector3, 4>& corners) { corners = GetWorldCorners(); }

  // Internal (layout walk): brings the Transform's local position in step
  // with the anchored position for this parent rectangle.
  void SyncWithParentRect(const Rect& parentRect);
  // Internal: the rectangle for a given parent rectangle.
  Rect RectForParent(const Rect& parentRect) const;

 private:
  Vector2 anchoredPosition_{0.0f, 0.0f};
  // What the layout last wrote into the Transform and the anchor reference
  // point it used; a local position that differs was set by someone else.
  Vector2 lastWrittenLocal_{0.0f, 0.0f};
  Vector2 lastReference_{0.0f, 0.0f};
  bool synced_ = false;
  bool warnedNotFinite_ = false;

  Vector2 ReferencePoint(const Rect& parentRect) const;
  Rect ParentRect() const;

 public:
  SCINDRA_FIELDS(RectTransform, anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition_)
};
