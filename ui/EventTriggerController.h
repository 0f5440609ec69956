// Pointer down, pointer up and drag on a widget as three plain actions.
// Once created it replaces the EventTrigger's entries on its object (adding
// the trigger when the object has none) with exactly those three; each calls
// the action held at the moment of the event, so actions assigned later take
// effect. Main thread only.
#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class EventTrigger;

class EventTriggerController : public Script {
 public:
  std::function<void()> OnPointerDown = [] {};
  std::function<void()> OnPointerUp = [] {};
  std::function<void()> OnDrag = [] {};

  Handle<EventTrigger> eventTrigger() const { return eventTrigger_; }

  void Awake() override;

 private:
  Handle<EventTrigger> eventTrigger_;

 public:
  SCINDRA_FIELDS(EventTriggerController)
};
