/*
 * Changes one coordinate of a UI rectangle and keeps the others. The world position calls go
 * through the element's transform to TransformExtensions, while the anchored ones read the whole
 * vector, replace one component and write the vector back. Each anchored Add works out the sum and
 * leaves the writing to the matching Set, so a change to a Set also reaches its Add.
 */
#include "stage/RectTransformExtensions.h"

#include "engine/core/Transform.h"
#include "stage/TransformExtensions.h"

void RectTransformExtensions::SetPosX(RectTransform& rect, float x) {
  TransformExtensions::SetPosX(*rect.transform(), x);
}
void RectTransformExtensions::SetPosY(RectTransform& rect, float y) {
  TransformExtensions::SetPosY(*rect.transform(), y);
}
void RectTransformExtensions::SetPosZ(RectTransform& rect, float z) {
  TransformExtensions::SetPosZ(*rect.transform(), z);
}
void RectTransformExtensions::AddPosX(RectTransform& rect, float x) {
  TransformExtensions::AddPosX(*rect.transform(), x);
}
void RectTransformExtensions::AddPosY(RectTransform& rect, float y) {
  TransformExtensions::AddPosY(*rect.transform(), y);
}
void RectTransformExtensions::AddPosZ(RectTransform& rect, float z) {
  TransformExtensions::AddPosZ(*rect.transform(), z);
}

void RectTransformExtensions::SetAnchoredPositionX(RectTransform& rect, float x) {
  // p is a copy: the element does not move until the whole vector is written back.
  Vector2 p = rect.anchoredPosition();
  p.x = x;
  rect.SetAnchoredPosition(p);
}

void RectTransformExtensions::SetAnchoredPositionY(RectTransform& rect, float y) {
  Vector2 p = rect.anchoredPosition();
  p.y = y;
  rect.SetAnchoredPosition(p);
}

void RectTransformExtensions::AddAnchoredPositionX(RectTransform& rect, float x) {
  // The argument is an offset, and a negative one moves left: from an anchored x of 10, adding -4
  // sets 6.
  SetAnchoredPositionX(rect, rect.anchoredPosition().x + x);
}

void RectTransformExtensions::AddAnchoredPositionY(RectTransform& rect, float y) {
  SetAnchoredPositionY(rect, rect.anchoredPosition().y + y);
}

void RectTransformExtensions::SetAnchoredPosition3DX(RectTransform& rect, float x) {
  Vector3 p = rect.anchoredPosition3D();
  p.x = x;
  rect.SetAnchoredPosition3D(p);
}

void RectTransformExtensions::SetAnchoredPosition3DY(RectTransform& rect, float y) {
  Vector3 p = rect.anchoredPosition3D();
  p.y = y;
  rect.SetAnchoredPosition3D(p);
}

void RectTransformExtensions::SetAnchoredPosition3DZ(RectTransform& rect, float z) {
  // Read in the 3D form because the 2D anchored position has no z to change.
  Vector3 p = rect.anchoredPosition3D();
  p.z = z;
  rect.SetAnchoredPosition3D(p);
}

void RectTransformExtensions::AddAnchoredPosition3DX(RectTransform& rect, float x) {
  SetAnchoredPosition3DX(rect, rect.anchoredPosition3D().x + x);
}

void RectTransformExtensions::AddAnchoredPosition3DY(RectTransform& rect, float y) {
  SetAnchoredPosition3DY(rect, rect.anchoredPosition3D().y + y);
}

void RectTransformExtensions::AddAnchoredPosition3DZ(RectTransform& rect, float z) {
  // The vector is read here for the sum and again in the Set for x and y: from z 2, adding 0.5
  // sets 2.5.
  SetAnchoredPosition3DZ(rect, rect.anchoredPosition3D().z + z);
}
