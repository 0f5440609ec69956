// A rope: a cuttable skinned mesh driven by a chain of physics bones. Carried
// by the rope's root object together with a CutterTarget; every bone object
// below it carries a RopeBoneController (ProceduralRope builds such a rope
// from a few numbers when it comes first on the object).
//
// Awake: takes the CutterTarget of its own object and the active
// RopeBoneControllers of its object and descendants in depth-first order,
// which is the chain order. Start: every bone's RopeController is this rope
// and each bone's connectBone the one before it.
//
// After a cut (the target's OnCutted) the rope counts as cut and its pieces
// are no ropes: their bones belong to no rope, so a later swipe skips them,
// and only the bones of the piece that still hangs from the rope's anchor
// keep their damping; the released piece falls freely with what it holds.
// See slicing/README.md.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

namespace Scindra {
class CutterTarget;
}
class GameObject;
class RopeBoneController;

class RopeController : public Script {
 public:
  Handle<Scindra::CutterTarget> CutterTarget() const { return cutterTarget_; }
  void SetCutterTarget(Handle<Scindra::CutterTarget> target) { cutterTarget_ = target; }
  const std::vector<Handle<RopeBoneController>>& ropeBoneControllers() const { return ropeBoneControllers_; }
  void SetRopeBoneControllers(std::vector<Handle<RopeBoneController>> bones) {
    ropeBoneControllers_ = std::move(bones);
  }

  // True once a cut of this rope has been requested and not refused or
  // failed, or its pieces have been built: a swipe then leaves it alone.
  bool IsCut() const { return isCut_ || cutRequests_ > 0; }
  // A cut request of this rope was queued; CutRequestEnded when its job
  // failed (a success ends with the pieces).
  void CutRequested() { ++cutRequests_; }
  void CutRequestEnded() {
    if (cutRequests_ > 0) --cutRequests_;
  }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnPiecesBuilt(const std::vector<Handle<GameObject>>& pieces);

  Handle<Scindra::CutterTarget> cutterTarget_;
  std::vector<Handle<RopeBoneController>> ropeBoneControllers_;
  bool isCut_ = false;
  int cutRequests_ = 0;
  int64_t cuttedReceiver_ = 0;

  SCINDRA_FIELDS(RopeController)
};
