// A component that can be switched on and off (`enabled`). Disabled
// behaviours receive no per-frame callbacks; OnEnable / OnDisable run when
// isActiveAndEnabled() changes (enabled flag, or the object's activity).
// Engine components that need those two hooks (colliders, renderers,
// cameras) derive from Behaviour; game code derives from Script.
//
// Main thread only.
#pragma once

#include "engine/core/Component.h"

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
  Behaviour& operator=(const Behaviour&) { return *this; }

  bool enabled() const { return enabled_; }
  // Runs OnEnable / OnDisable at once when isActiveAndEnabled changes.
  void SetEnabled(bool value);
  // Awake has run, the flag is on and the object is active in the hierarchy.
  bool isActiveAndEnabled() const {
    return enabled_ && engineAwoken() && !engineDestroyed() && engineAttached() &&
           gameObjectRef().activeInHierarchy();
  }

  virtual void OnEnable() {}
  virtual void OnDisable() {}

 private:
  friend struct EngineAccess;
  bool enabled_ = true;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
};
