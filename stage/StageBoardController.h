// A board that tells its stage (TStage::i) of the hook: a catch on every
// trigger contact with a "Hook" object, a strike on every solid one, after the
// board's own reaction. The stage's guard filters the reports that come after
// the outcome.
//
// Main thread only.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "stage/BaseBoardController.h"
#include "stage/HookTag.h"

template <class TStage>
class StageBoardController : public BaseBoardController {
 public:
  void OnTriggerEnter(Collider& other) override {
    BaseBoardController::OnTriggerEnter(other);
    if (other.CompareTag(kHookTag) && TStage::i) TStage::i->CollectPosition(transform());
  }
  void OnCollisionEnter(Collision& collision) override {
    BaseBoardController::OnCollisionEnter(collision);
    if (IsHookObject(collision) && TStage::i) TStage::i->UnCollectPosition();
  }
};
