// A Selectable that raises onClick when clicked: pressed and released on it
// (see EventSystem.h) while it is interactable. Main thread only.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class Button final : public Selectable, public IPointerClickHandler {
 public:
  using ButtonClickedEvent = UIEvent<>;
  ButtonClickedEvent onClick;

  void OnPointerClick(PointerEventData& eventData) override;

  // "onClick" in scene files: the calls bound to it (see UIEvent.h).
  SCINDRA_FIELDS_DERIVED(Button, Selectable, onClick)
};
