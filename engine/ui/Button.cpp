/*
 * Raises onClick for left clicks, and only while the button is interactable.
 */
#include "engine/ui/Button.h"

#include "engine/ui/PointerEventData.h"

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (!IsInteractable()) return;
  onClick.Invoke();
}
