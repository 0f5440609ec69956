// Small operations on a UI element's rectangle, one coordinate at a time: its
// world position (as TransformExtensions), its 2D anchored position and its
// 3D anchored position (anchored x, y and the local z).
//
// Main thread only.
#pragma once

#include "engine/ui/RectTransform.h"

class RectTransformExtensions {
 public:
  RectTransformExtensions() = delete;

  static void SetPosX(RectTransform& rect, float x);
  static void SetPosY(RectTransform& rect, float y);
  static void SetPosZ(RectTransform& rect, float z);
  static void AddPosX(RectTransform& rect, float x);
  static void AddPosY(RectTransform& rect, float y);
  static void AddPosZ(RectTransform& rect, float z);

  static void SetAnchoredPositionX(RectTransform& rect, float x);
  static void SetAnchoredPositionY(RectTransform& rect, float y);
  static void AddAnchoredPositionX(RectTransform& rect, float x);
  static void AddAnchoredPositionY(RectTransform& rect, float y);

  static void SetAnchoredPosition3DX(RectTransform& rect, float x);
  static void SetAnchoredPosition3DY(RectTransform& rect, float y);
  static void SetAnchoredPosition3DZ(RectTransform& rect, float z);
  static void AddAnchoredPosition3DX(RectTransform& rect, float x);
  static void AddAnchoredPosition3DY(RectTransform& rect, float y);
  static void AddAnchoredPosition3DZ(RectTransform& rect, float z);
};
