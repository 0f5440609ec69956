// A demo driver for the cutter: when key C goes down, cuts the target at the
// middle of what its mesh object draws (the world centre of its renderer's
// bounds) with the plane normal (1, 0, 0), or with the normal a diagonal swipe
// would give (swipe direction x (0, 0, 1), the way the swipe cutter aims).
//
// Main thread only.
#pragma once

#include "cutting/cutter/Cutter.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"

namespace Scindra {

class CutOnKey : public Script {
 public:
  Handle<Cutter> cutter;
  Handle<CutterTarget> target;
  // false: normal (1, 0, 0); true: a swipe from the upper left to the lower right.
  bool swipeLike = false;
  // After a cut, let the lower piece fall for a moment (gravity, world units
  // per second squared), so that the cut can be seen: a rope without physics
  // bones would otherwise stay in place in two pieces. 0 leaves the pieces be.
  float dropGravity = 0.0f;

  void Update() override;

  // The world point the cut goes through: the centre of the mesh object's
  // renderer bounds, or the mesh transform's position without a renderer.
  static Vector3 Middle(const CutterTarget& target);
  // The plane normal of a swipe in direction (1, -0.5, 0): direction x (0, 0, 1).
  static Vector3 SwipeNormal();
  // Requests the cut now; false when the cutter or target is missing or the
  // cutter refused the request.
  bool CutNow();

  SCINDRA_FIELDS(CutOnKey, cutter, target, swipeLike, dropGravity)

 private:
  IEnumerator Drop(Handle<Transform> container);
};

}  // namespace Scindra
