/*
 * Builds the joint in a single pass in Start. The body, the rope and the bone are checked first,
 * and each failure logs an error and returns before a component is added, so joint() stays empty.
 * The rope's bone list must therefore be filled before this Start runs.
 */
#include "slicing/RopeAttachment.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SoftJointLimit.h"
#include "slicing/RopeBoneController.h"
#include "slicing/RopeController.h"

void RopeAttachment::Start() {
  const std::string where = "RopeAttachment on '" + gameObject()->name() + "': ";
  if (!GetComponent<Rigidbody>()) {
    Debug::LogError(where + "the object needs a Rigidbody to hang from a rope");
    return;
  }
  if (!rope) {
    Debug::LogError(where + "no rope is set");
    return;
  }
  const std::vector<Handle<RopeBoneController>>& bones = rope->ropeBoneControllers();
  const int32_t count = static_cast<int32_t>(bones.size());
  // Negative indices count from the end: with 10 bones, -1 becomes 9, while -11 becomes -1 and is
  // refused below.
  const int32_t index = boneIndex < 0 ? count + boneIndex : boneIndex;
  if (index < 0 || index >= count || !bones[static_cast<size_t>(index)] ||
      !bones[static_cast<size_t>(index)]->rb()) {
    Debug::LogError(where + "rope '" + rope->gameObject()->name() + "' has no physics bone " +
                    std::to_string(boneIndex) + " (it has " + std::to_string(count) + ")");
    return;
  }
  const RopeBoneController& bone = *bones[static_cast<size_t>(index)];
  joint_ = gameObject()->AddComponent<CharacterJoint>();
  // The anchor is in this object's local space, so the bone's world position is converted.
  joint_->SetAnchor(transform()->InverseTransformPoint(bone.transform()->position()));
  joint_->SetLowTwistLimit(SoftJointLimit{-twistLimit});
  joint_->SetHighTwistLimit(SoftJointLimit{twistLimit});
  joint_->SetSwing1Limit(SoftJointLimit{swingLimit});
  joint_->SetSwing2Limit(SoftJointLimit{swingLimit});
  joint_->SetConnectedBody(bone.rb());
}
