// The pattern most stages share, for a stage controller class `Self`: it
// stores itself in Self::i when created and starts the hook one second after
// its first frame (real time; cancelled if the stage is gone by then).
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "stage/BaseStageController.h"

template <class Self>
class CommonStageController : public BaseStageController {
 public:
  // The last controller of this class created; empty once it is destroyed.
  inline static Handle<Self> i;

  static constexpr float kHookStartDelay = 1.0f;  // seconds after the first frame

  void Awake() override { i = Handle<Self>(static_cast<Self*>(this)); }
  void Start() override {
    ScheduleOwned(kHookStartDelay, [this] { Init(); });
  }
};
