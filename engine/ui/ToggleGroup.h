// Keeps at most one of its toggles on (see Toggle.h). Toggles join by
// Toggle::SetGroup (or the scene's "group" field) while they are enabled.
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/reflect/SerializedFields.h"

class Toggle;

class ToggleGroup final : public Behaviour {
 public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  std::vector<Handle<Toggle>> ActiveToggles() const;
  void SetAllTogglesOff(bool sendCallback = true);

  // Internal (Toggle): membership, and turning the others off.
  void RegisterToggle(Handle<Toggle> toggle);
  void UnregisterToggle(Handle<Toggle> toggle);
  void NotifyToggleOn(Handle<Toggle> toggle, bool sendCallback = true);

 private:
  std::vector<Handle<Toggle>> toggles_;

 public:
  SCINDRA_FIELDS(ToggleGroup, allowSwitchOff)
};
