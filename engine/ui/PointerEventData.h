// What a pointer event tells its handler. Positions are screen pixels with a
// bottom-left origin, like Input::mousePosition. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"

class GameObject;
class Graphic;
class Canvas;

// The base of every event's data (event-trigger callbacks receive it).
class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  // A handler may mark the event as used; the dispatch does not look at it.
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

 private:
  bool used_ = false;
};

// One hit of the pointer on a graphic.
struct RaycastResult {
  Handle<GameObject> gameObject;  // the graphic's object
  Handle<Graphic> graphic;
  Handle<Canvas> canvas;  // its root canvas
  int32_t sortingOrder = 0;
  int32_t depth = 0;  // draw position inside its canvas (higher = on top)
  Vector2 screenPosition;
  bool isValid() const { return gameObject.IsValid(); }
};

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  InputButton button = InputButton::Left;
  Vector2 position;       // now
  Vector2 delta;          // since the previous frame
  Vector2 pressPosition;  // where the press began
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Handle<GameObject> pointerEnter;     // the object under the pointer
  Handle<GameObject> pointerPress;     // the object that took the press (down or click handler)
  Handle<GameObject> rawPointerPress;  // the object hit at the press
  Handle<GameObject> pointerDrag;      // the object that takes the drag
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int32_t clickCount = 0;
  float clickTime = 0.0f;  // unscaled seconds of the last click

  bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};
