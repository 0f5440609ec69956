/*
 * Links a rope's bones into a chain and releases the bones of its pieces after a cut. Awake
 * gathers the bones and subscribes to the cut target, Start links the bones, and OnDestroy
 * unsubscribes with the id that Awake stored.
 */
#include "slicing/RopeController.h"

#include <string>

#include "cutting/cutter/CutterTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "slicing/RopeBoneController.h"

void RopeController::Awake() {
  cutterTarget_ = GetComponent<Scindra::CutterTarget>();
  ropeBoneControllers_ = GetComponentsInChildren<RopeBoneController>(false);
  if (cutterTarget_) {
    const Handle<RopeController> self(this);
    cuttedReceiver_ = cutterTarget_->OnCutted.Add(
        [self](Handle<Scindra::CutterTarget>, const std::vector<Handle<GameObject>>& pieces) {
          // The receiver captured a handle instead of a raw pointer, so a call that arrives after
          // the rope is destroyed does nothing.
          if (RopeController* rope = self.Get()) rope->OnPiecesBuilt(pieces);
        });
  }
}

void RopeController::Start() {
  for (size_t i = 0; i < ropeBoneControllers_.size(); ++i) {
    RopeBoneController* bone = ropeBoneControllers_[i].Get();
    if (bone == nullptr) continue;
    bone->SetRopeController(Handle<RopeController>(this));
    // With three bones, 1 links to 0 and 2 links to 1; bone 0 is left as it was.
    if (i >= 1) bone->SetConnectBone(ropeBoneControllers_[i - 1]);
  }
}

void RopeController::OnDestroy() {
  if (cutterTarget_ && cuttedReceiver_ > 0) cutterTarget_->OnCutted.Remove(cuttedReceiver_);
}

void RopeController::OnPiecesBuilt(const std::vector<Handle<GameObject>>& pieces) {
  isCut_ = true;
  // isCut_ is already set, so IsCut() stays true when this brings the request count back to zero.
  CutRequestEnded();
  // The piece that still hangs from the anchor is the one whose clone of the
  // chain's first bone kept its joint.
  const RopeBoneController* first =
      ropeBoneControllers_.empty() ? nullptr : ropeBoneControllers_.front().Get();
  const std::string firstName = first != nullptr ? first->gameObject()->name() : std::string();
  for (const Handle<GameObject>& piece : pieces) {
    if (!piece) continue;
    const Handle<Transform> container = piece->transform()->parent();
    if (!container) continue;
    const std::vector<Handle<RopeBoneController>> bones =
        container->GetComponentsInChildren<RopeBoneController>(true);
    // This must be settled over all bones before the next loop, which disables every bone of a
    // piece that is not anchored.
    bool anchored = false;
    for (const Handle<RopeBoneController>& bone : bones)
      if (bone->rb() && bone->joint() && bone->gameObject()->name() == firstName) anchored = true;
    for (const Handle<RopeBoneController>& bone : bones) {
      bone->SetRopeController({});
      if (!anchored || !bone->rb()) bone->SetEnabled(false);
    }
  }
}
