// Routes pointer events on its object to the callbacks of its `triggers`
// entries. At each event the list is read as it is at that moment: every
// entry whose eventID matches is called, in list order, with what its
// callback holds then, so entries and listeners added or replaced after
// set-up take effect. Entries that a callback adds are called from the next
// event on. Entries and their bound calls can be written in scene files
// (engine/scene/README.md). Main thread only.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIEvent.h"

class BaseEventData;

enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16,
};
SCINDRA_ENUM_NAMES(EventTriggerType, PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Drag,
                   Drop, Scroll, UpdateSelected, Select, Deselect, Move, InitializePotentialDrag, BeginDrag,
                   EndDrag, Submit, Cancel)

class EventTrigger final : public Behaviour,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IInitializePotentialDragHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler,
                           public IDropHandler {
 public:
  using TriggerEvent = UIEvent<BaseEventData&>;
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    TriggerEvent callback;
    SCINDRA_FIELDS(Entry, eventID, callback)
  };

  // Scroll, selection, Move, Submit and Cancel are never raised by the
  // pointer dispatch (there is no keyboard navigation).
  std::vector<Entry> triggers;

  // Calls the matching entries (also for events raised by code).
  void Execute(EventTriggerType id, BaseEventData& eventData);

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnDrop(PointerEventData& eventData) override;

  // In scene files: "triggers": [{"eventID": "PointerDown", "callback": [calls]}].
  SCINDRA_FIELDS(EventTrigger, triggers)
};
