/*
 * Routes three pointer events to replaceable actions. Awake takes or adds the trigger, empties its
 * entries and installs one listener per event, which looks its action up through a member pointer
 * when the event arrives.
 */
#include "ui/EventTriggerController.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/EventTrigger.h"

void EventTriggerController::Awake() {
  eventTrigger_ = GetComponent<EventTrigger>();
  if (!eventTrigger_) eventTrigger_ = gameObject()->AddComponent<EventTrigger>();
  eventTrigger_->triggers = {};
  const Handle<EventTriggerController> self(this);
  using Action = std::function<void()> EventTriggerController::*;
  auto add = [&](EventTriggerType id, Action action) {
    EventTrigger::Entry entry;
    entry.eventID = id;
    entry.callback.AddListener([self, action](BaseEventData&) {
      if (!self) return;
      const std::function<void()>& f = (*self.Get()).*action;
      // An action may have been set to empty, and calling an empty std::function throws.
      if (f) f();
    });
    eventTrigger_->triggers.push_back(std::move(entry));
  };
  add(EventTriggerType::PointerDown, &EventTriggerController::OnPointerDown);
  add(EventTriggerType::PointerUp, &EventTriggerController::OnPointerUp);
  add(EventTriggerType::Drag, &EventTriggerController::OnDrag);
}
