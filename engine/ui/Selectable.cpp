/*
 * Tracks whether the pointer is over a widget and pressed on it, derives one state from that and
 * the interactable switches, and tints the target graphic to match. The pointer handlers only set
 * a flag and call UpdateTransition, which works the state out afresh, so no stored state can go
 * stale.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UILayout.h"

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateTransition(); }

void Selectable::OnDisable() {
  // A widget disabled while pressed or hovered would otherwise come back with that look in
  // OnEnable. The tint goes to white, not to disabledColor.
  isPointerInside_ = false;
  isPointerDown_ = false;
  if (Graphic* g = targetGraphic.Get()) g->SetTint(Color::white());
}

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && UILayout::GroupStateOf(gameObjectRef()).interactable;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  return SelectionStateFor(UILayout::GroupStateOf(gameObjectRef()).interactable);
}

Selectable::SelectionState Selectable::SelectionStateFor(bool groupsAllow) const {
  // The order is the priority: Disabled hides any pointer state. A press dragged off the widget
  // shows Normal, and Pressed again on return, because isPointerDown_ lasts until the left
  // button's up event.
  if (!interactable || !groupsAllow || !isActiveAndEnabled()) return SelectionState::Disabled;
  if (isPointerDown_ && isPointerInside_) return SelectionState::Pressed;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::UpdateTransition(bool groupsAllow) {
  Graphic* g = targetGraphic.Get();
  if (g == nullptr) return;
  if (transition != Transition::ColorTint) {
    // Clears a tint left over from before the transition was switched to None.
    g->SetTint(Color::white());
    return;
  }
  Color tint = colors.normalColor;
  switch (SelectionStateFor(groupsAllow)) {
    case SelectionState::Normal:
      tint = colors.normalColor;
      break;
    case SelectionState::Highlighted:
      tint = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      tint = colors.pressedColor;
      break;
    case SelectionState::Disabled:
      tint = colors.disabledColor;
      break;
  }
  g->SetTint(tint * colors.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  isPointerDown_ = true;
  UpdateTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  isPointerDown_ = false;
  UpdateTransition();
}

void Selectable::OnPointerEnter(PointerEventData& eventData) {
  (void)eventData;
  isPointerInside_ = true;
  UpdateTransition();
}

void Selectable::OnPointerExit(PointerEventData& eventData) {
  (void)eventData;
  isPointerInside_ = false;
  UpdateTransition();
}
