// The UI event dispatcher: turns the pointer of `Input` into events on the
// widget under it. One per scene is expected; the enabled ones are kept in
// the order they were enabled and EventSystem::current() is the first of
// them (the game switches duplicates off). Without an enabled EventSystem
// the UI takes no input.
//
// When: once per frame in an Input-phase hook ("ui events", order 100),
// right after the frame's input state is set and before any Start or Update
// of the frame. So a button's onClick runs before the game's Update of the
// same frame, and IsPointerOverGameObject() in an Update answers for this
// frame's pointer.
//
// What, for pointer button 0 (the mouse's left button, the first finger):
//  - hit test: through every enabled root canvas of the active objects,
//    highest sortingOrder first, and inside a canvas the graphic drawn last
//    first (a later sibling is on top of an earlier one, a child on top of
//    its parent). Skipped: inactive objects, disabled graphics, graphics with
//    raycastTarget false, graphics below a CanvasGroup with blocksRaycasts
//    false. The topmost hit is the pointer's object.
//  - enter / exit: as the object under the pointer changes, its ancestors
//    included (IPointerEnterHandler / IPointerExitHandler).
//  - down: the first object from the hit upward that takes PointerDown gets
//    it and becomes the pressed object (or else the first that takes clicks);
//    the first that takes drags becomes the drag object
//    (OnInitializePotentialDrag).
//  - drag: once the pointer has moved pixelDragThreshold pixels from the
//    press, BeginDrag, then Drag on every frame the pointer moves, always to
//    the drag object wherever the pointer is. A drag object other than the
//    pressed one takes the press over (the pressed one gets PointerUp, no
//    click follows).
//  - up: the pressed object gets PointerUp wherever the pointer is; a click
//    (IPointerClickHandler) follows only when the first click taker from the
//    hit upward IS the pressed object (down and up on the same widget); the
//    drag object gets EndDrag, the object under the pointer Drop.
//  A press and release within one frame are handled as down then up.
// Handlers that throw are logged and the dispatch goes on. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/ui/PointerEventData.h"

class GameObject;

class EventSystem final : public Behaviour {
 public:
  int32_t pixelDragThreshold = 10;

  void OnEnable() override;
  void OnDisable() override;

  // The first enabled event system, or empty.
  static Handle<EventSystem> current();

  // Whether the pointer was over a graphic that takes the pointer at the last
  // dispatch (this frame's, after the Input phase). False without an event
  // system.
  bool IsPointerOverGameObject() const;
  bool IsPointerOverGameObject(int32_t pointerId) const {
    (void)pointerId;
    return IsPointerOverGameObject();
  }

  // Every graphic that takes the pointer at a position (pixels), topmost first.
  static std::vector<RaycastResult> RaycastAll(const Vector2& screenPixels);

  // The state of the pointer as of the last dispatch.
  const PointerEventData& pointerEventData() const { return pointer_; }

  // Runs one dispatch now (the frame hook calls this on current()).
  void Process();

 private:
  void ProcessPress(bool pressed, bool released);
  void ProcessMove(const Handle<GameObject>& hit);
  void ProcessDrag();
  void ResetPointer();

  PointerEventData pointer_;
  bool hasPreviousPosition_ = false;
  std::vector<Handle<GameObject>> hovered_;  // the object under the pointer and its ancestors
  Handle<GameObject> lastPressed_;

 public:
  SCINDRA_FIELDS(EventSystem, pixelDragThreshold)
};
