/*
 * Turns a parent rectangle plus anchors, pivot and size into a local position and a rectangle, and
 * reconciles that position with a Transform other code may move too. The anchored-position
 * accessors first get the parent's rectangle from UILayout, then SyncWithParentRect folds an
 * outside move into anchoredPosition_ and writes reference point plus anchored position back.
 * lastWrittenLocal_ and lastReference_ carry what the previous sync did, which is how the next one
 * tells an outside move from its own write.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Checks.h"
#include "engine/log/Debug.h"
#include "engine/ui/UILayout.h"

// Seeds the comparison with the starting position, so the first sync does not take it for an
// outside move and overwrite the anchoredPosition_ that came with the scene.
void RectTransform::Awake() {
  const Vector3 local = transform()->localPosition();
  lastWrittenLocal_ = Vector2(local.x, local.y);
}

Vector2 RectTransform::ReferencePoint(const Rect& parentRect) const {
  const Vector2 cornerMin(parentRect.x + anchorMin.x * parentRect.width,
                          parentRect.y + anchorMin.y * parentRect.height);
  const Vector2 cornerMax(parentRect.x + anchorMax.x * parentRect.width,
                          parentRect.y + anchorMax.y * parentRect.height);
  // Example in x: a parent rectangle from -400 to 400, anchors 0 and 1 and pivot 0.25 give corners
  // -400 and 400 and the reference -200.
  return {cornerMin.x + (cornerMax.x - cornerMin.x) * pivot.x,
          cornerMin.y + (cornerMax.y - cornerMin.y) * pivot.y};
}

Rect RectTransform::RectForParent(const Rect& parentRect) const {
  // With equal anchors the parent's size drops out and sizeDelta is the size. With anchors 0 and
  // 1, a parent 800 wide and sizeDelta.x -20, the width is 780, and pivot 0.5 puts the left edge
  // at -390.
  const Vector2 size((anchorMax.x - anchorMin.x) * parentRect.width + sizeDelta.x,
                     (anchorMax.y - anchorMin.y) * parentRect.height + sizeDelta.y);
  return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

Rect RectTransform::ParentRect() const {
  Transform* parent = transform()->parentRef();
  if (parent == nullptr) return Rect();
  Rect rect;
  Matrix4x4 matrix;
  bool underCanvas = false;
  UILayout::Resolve(parent->gameObjectRef(), rect, matrix, underCanvas);
  return rect;
}

void RectTransform::SyncWithParentRect(const Rect& parentRect) {
  Transform& t = *transform();
  const Vector3 local = t.localPosition();
  const Vector2 current(local.x, local.y);
  const Vector2 reference = ReferencePoint(parentRect);
  // Someone else moved the Transform since the layout last wrote it: that
  // position is the new anchored position.
  if (current != lastWrittenLocal_) anchoredPosition_ = current - (synced_ ? lastReference_ : reference);
  // An outside move is measured from the old reference, the one the mover saw. Example: reference
  // 100, moved to 130, gives anchored 30; if the parent has meanwhile shifted the reference to
  // 200, the object goes to 230.
  const Vector2 wanted = reference + anchoredPosition_;
  if (!std::isfinite(wanted.x) || !std::isfinite(wanted.y)) {
    // NaN or infinite anchors, pivot or position (scene data): the object is
    // left where it is, and said once rather than every frame.
    if (!warnedNotFinite_) {
      Debug::LogError("RectTransform of '" + name() +
                      "': anchors, pivot, size or anchored position are not finite; layout skipped");
      warnedNotFinite_ = true;
    }
    // Counts the present position as known, so that it is not read as an outside move once the
    // values are finite again.
    lastWrittenLocal_ = current;
    return;
  }
  // Rearms the message, so a later relapse is logged again.
  warnedNotFinite_ = false;
  if (wanted != current) t.SetLocalPosition(Vector3(wanted.x, wanted.y, local.z));
  // The Transform refuses non-finite values; remember what it really holds.
  const Vector3 after = t.localPosition();
  lastWrittenLocal_ = Vector2(after.x, after.y);
  lastReference_ = reference;
  synced_ = true;
}

Vector2 RectTransform::anchoredPosition() {
  SyncWithParentRect(ParentRect());
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vector2& value) {
  Check::Argument(std::isfinite(value.x) && std::isfinite(value.y), [&] {
    return "RectTransform of '" + name() + "': anchored position (" + Check::ValueText(value.x) + ", " +
           Check::ValueText(value.y) + ") is not finite";
  });
  // The first sync absorbs a pending outside move. Without it the second sync would still see a
  // foreign position and replace the new value with it. Both use one parent rectangle, so they
  // agree on the reference.
  const Rect parentRect = ParentRect();
  SyncWithParentRect(parentRect);
  anchoredPosition_ = value;
  SyncWithParentRect(parentRect);
}

Vector3 RectTransform::anchoredPosition3D() {
  const Vector2 xy = anchoredPosition();
  return Vector3(xy.x, xy.y, transform()->localPosition().z);
}

void RectTransform::SetAnchoredPosition3D(const Vector3& value) {
  SetAnchoredPosition(Vector2(value.x, value.y));
  Transform& t = *transform();
  // Read again after the x and y write: putting back older x and y would look like an outside move
  // at the next sync. z takes no part in that comparison.
  const Vector3 local = t.localPosition();
  t.SetLocalPosition(Vector3(local.x, local.y, value.z));
}

Rect RectTransform::rect() const { return RectForParent(ParentRect()); }

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Rect parentRect = ParentRect();
  if (axis == Axis::Horizontal) {
    // The inverse of RectForParent: for a width of 300 with anchors 0 and 1 in a parent 800 wide,
    // sizeDelta.x becomes -500.
    sizeDelta.x = size - (anchorMax.x - anchorMin.x) * parentRect.width;
  } else {
    sizeDelta.y = size - (anchorMax.y - anchorMin.y) * parentRect.height;
  }
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f),
          Vector3(r.xMax(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
  Rect r;
  Matrix4x4 toWorld;
  bool underCanvas = false;
  // Resolves the object itself, not its parent as ParentRect does, so r is its own rectangle.
  UILayout::Resolve(gameObjectRef(), r, toWorld, underCanvas);
  return {toWorld.MultiplyPoint3x4(Vector3(r.xMin(), r.yMin(), 0.0f)),
          toWorld.MultiplyPoint3x4(Vector3(r.xMin(), r.yMax(), 0.0f)),
          toWorld.MultiplyPoint3x4(Vector3(r.xMax(), r.yMax(), 0.0f)),
          toWorld.MultiplyPoint3x4(Vector3(r.xMax(), r.yMin(), 0.0f))};
}
