// An on/off switch: a click flips isOn (while interactable) and raises
// onValueChanged(new value). `graphic` (the check mark) is shown exactly
// while it is on.
//
// In an enabled ToggleGroup at most one toggle is on: turning one on turns
// the others off (each raising its own event); without allowSwitchOff the
// one that is on cannot be turned off by itself. Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  using ToggleEvent = UIEvent<bool>;
  ToggleEvent onValueChanged;
  Handle<Graphic> graphic;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes.
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  Handle<ToggleGroup> group() const { return group_; }
  void SetGroup(Handle<ToggleGroup> group);

  void OnPointerClick(PointerEventData& eventData) override;
  // Also shows or hides the check mark, so a graphic assigned later follows.
  using Selectable::UpdateTransition;
  void UpdateTransition(bool groupsAllow) override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void ShowGraphic();

  bool isOn_ = false;
  Handle<ToggleGroup> group_;

 public:
  SCINDRA_FIELDS_DERIVED(Toggle, Selectable, isOn_, graphic, group_)
};
