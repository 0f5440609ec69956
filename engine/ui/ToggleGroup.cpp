/*
 * Holds the list of member toggles and switches them off on request, either all but one or all.
 * Toggles add and remove themselves, and call NotifyToggleOn once they are on.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

void ToggleGroup::RegisterToggle(Handle<Toggle> toggle) {
  // OnEnable and SetGroup can both register the same toggle; a second entry or an empty handle is
  // ignored.
  if (toggle && std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end())
    toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Handle<Toggle> toggle) {
  toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), toggle), toggles_.end());
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Handle<Toggle>> ToggleGroup::ActiveToggles() const {
  std::vector<Handle<Toggle>> on;
  for (const Handle<Toggle>& t : toggles_) {
    if (Toggle* toggle = t.Get(); toggle != nullptr && toggle->isOn()) on.push_back(t);
  }
  return on;
}

void ToggleGroup::NotifyToggleOn(Handle<Toggle> toggle, bool sendCallback) {
  // A copy: the toggles' listeners may change the membership.
  const std::vector<Handle<Toggle>> members = toggles_;
  for (const Handle<Toggle>& t : members) {
    Toggle* other = t.Get();
    // Checked at each visit, since a listener called earlier in the loop may have destroyed or
    // switched off a later member.
    if (other == nullptr || t == toggle || !other->isOn_) continue;
    other->isOn_ = false;
    other->ShowGraphic();
    if (sendCallback) other->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const std::vector<Handle<Toggle>> members = toggles_;
  for (const Handle<Toggle>& t : members) {
    Toggle* toggle = t.Get();
    if (toggle == nullptr || !toggle->isOn_) continue;
    // Written directly because Toggle::Set would refuse to switch off the last toggle when
    // allowSwitchOff is false.
    toggle->isOn_ = false;
    toggle->ShowGraphic();
    if (sendCallback) toggle->onValueChanged.Invoke(false);
  }
}
