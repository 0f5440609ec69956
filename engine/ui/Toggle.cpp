/*
 * Runs an on/off widget and keeps it in step with its group. Clicks and the public setters go
 * through Set, which applies the group's veto, stores the value, updates the mark, turns the
 * others off and raises the event last. The group itself writes isOn_ directly.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"

void Toggle::Awake() {
  Selectable::Awake();
  ShowGraphic();
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.Get()) {
    g->RegisterToggle(Handle<Toggle>(this));
    // A toggle that joins while on keeps the group's rule.
    if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(Handle<Toggle>(this), true);
  }
  ShowGraphic();
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(Handle<Toggle>(this));
  Selectable::OnDisable();
}

void Toggle::SetGroup(Handle<ToggleGroup> group) {
  // Leaves the old group before the handle is overwritten, so the toggle is never listed in both.
  // A disabled toggle only stores the new group; OnEnable registers it.
  if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(Handle<Toggle>(this));
  group_ = group;
  if (ToggleGroup* g = group_.Get(); g != nullptr && isActiveAndEnabled()) {
    g->RegisterToggle(Handle<Toggle>(this));
    if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(Handle<Toggle>(this), true);
  }
}

void Toggle::Set(bool value, bool notify) {
  ToggleGroup* g = group_.Get();
  const bool inGroup = g != nullptr && g->isActiveAndEnabled() && isActiveAndEnabled();
  // The last toggle on in a group that must keep one cannot switch off.
  if (inGroup && !value && isOn_ && !g->allowSwitchOff) {
    bool othersOn = false;
    // This toggle is still on and so may be in the list itself; only another entry permits
    // switching off.
    for (const Handle<Toggle>& t : g->ActiveToggles()) othersOn = othersOn || t.Get() != this;
    if (!othersOn) return;
  }
  if (isOn_ == value) return;
  isOn_ = value;
  ShowGraphic();
  // The group goes first, so this toggle's listeners run after the others were told to switch off.
  if (inGroup && value) g->NotifyToggleOn(Handle<Toggle>(this), notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
  if (Graphic* mark = graphic.Get()) mark->SetRendererAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left) return;
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::UpdateTransition(bool groupsAllow) {
  Selectable::UpdateTransition(groupsAllow);
  ShowGraphic();
}
