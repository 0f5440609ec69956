#include "engine/ui/EventTrigger.h"

#include "engine/ui/PointerEventData.h"

void EventTrigger::Execute(EventTriggerType id, BaseEventData& eventData) {
  // By index, reading the list anew each time: a callback may add, remove or
  // replace entries (the new ones count from the next event on).
  const size_t count = triggers.size();
  for (size_t i = 0; i < count && i < triggers.size(); ++i) {
    if (triggers[i].eventID != id) continue;
    // Invoke works on its own snapshot of the listeners, so the entry may be
    // moved or destroyed by the call without harm.
    triggers[i].callback.Invoke(eventData);
  }
}

void EventTrigger::OnPointerEnter(PointerEventData& e) { Execute(EventTriggerType::PointerEnter, e); }
void EventTrigger::OnPointerExit(PointerEventData& e) { Execute(EventTriggerType::PointerExit, e); }
void EventTrigger::OnPointerDown(PointerEventData& e) { Execute(EventTriggerType::PointerDown, e); }
void EventTrigger::OnPointerUp(PointerEventData& e) { Execute(EventTriggerType::PointerUp, e); }
void EventTrigger::OnPointerClick(PointerEventData& e) { Execute(EventTriggerType::PointerClick, e); }
void EventTrigger::OnInitializePotentialDrag(PointerEventData& e) {
  Execute(EventTriggerType::InitializePotentialDrag, e);
}
void EventTrigger::OnBeginDrag(PointerEventData& e) { Execute(EventTriggerType::BeginDrag, e); }
void EventTrigger::OnDrag(PointerEventData& e) { Execute(EventTriggerType::Drag, e); }
void EventTrigger::OnEndDrag(PointerEventData& e) { Execute(EventTriggerType::EndDrag, e); }
void EventTrigger::OnDrop(PointerEventData& e) { Execute(EventTriggerType::Drop, e); }
