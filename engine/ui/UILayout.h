// The one walk over the canvases that both the pointer's hit testing and the
// draw list use, so that what is hit is what is drawn. Internal to the UI
// module (EventSystem, UIDrawList, widgets); main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

class Canvas;
class Graphic;
class GameObject;

// The combined effect of the CanvasGroups above (and on) an object.
struct UIGroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

struct UIGraphicNode {
  Handle<Graphic> graphic;
  Matrix4x4 screenFromLocal;       // pixels from the graphic's local space
  Rect localRect;                  // the graphic's rect, local space
  std::array<Vector2, 4> corners;  // pixels: bottom-left, top-left, top-right, bottom-right
  UIGroupState group;
};

struct UICanvasNodes {
  Handle<Canvas> canvas;
  std::vector<UIGraphicNode> graphics;  // back to front
};

namespace UILayout {

// Every enabled root canvas of the active objects, back to front, with its
// active, enabled graphics back to front.
std::vector<UICanvasNodes> Collect();

// Rectangle (own local space, canvas units) and the matrix from local space to
// screen pixels (or world space when not under a canvas) of any object;
// brings the RectTransforms on the way in step (see RectTransform.h).
// `underCanvas` tells which of the two the matrix is.
void Resolve(const GameObject& object, Rect& rect, Matrix4x4& toScreen, bool& underCanvas);

// The groups that apply to `object` (its own and those above).
UIGroupState GroupStateOf(const GameObject& object);

// Whether a pixel position lies inside `node`'s rectangle (any rotation or
// scale; a zero scale hits nothing).
bool Contains(const UIGraphicNode& node, const Vector2& screenPixels);

}  // namespace UILayout
