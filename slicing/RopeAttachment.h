// Hangs the object it is on (which needs a Rigidbody) from a bone of a rope:
// in Start it adds a CharacterJoint on its own object, pivoting at the bone's
// origin (the last bone's is the rope's end) and connected to the bone's
// body, with wide limits so that the prop can turn freely under the rope.
// Scene files cannot name the bones a ProceduralRope builds at load; this
// names the rope instead. When the rope is cut, the joint hangs from the
// piece below the cut (see slicing/README.md).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class CharacterJoint;
class RopeController;

class RopeAttachment : public Script {
 public:
  Handle<RopeController> rope;
  // Index in the rope's chain; -1 (default) is the last bone.
  int32_t boneIndex = -1;
  // Degrees the prop may swing and twist about the pivot.
  float swingLimit = 150.0f;
  float twistLimit = 150.0f;

  void Start() override;
  // The joint made in Start (empty before, or when the set-up was refused).
  Handle<CharacterJoint> joint() const { return joint_; }

  SCINDRA_FIELDS(RopeAttachment, rope, boneIndex, swingLimit, twistLimit)

 private:
  Handle<CharacterJoint> joint_;
};
