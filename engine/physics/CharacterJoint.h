// A ball-and-socket joint with limits, the joint of rope bones and limbs: the
// connected body may twist about `axis` between lowTwistLimit and
// highTwistLimit and swing away from it by swing1Limit (about swingAxis) and
// swing2Limit (about the third axis), in degrees, measured from the pose the
// two bodies had when the joint was built.
//
// Main thread only.
#pragma once

#include "engine/physics/Joint.h"
#include "engine/physics/SoftJointLimit.h"

class CharacterJoint final : public Joint {
 public:
  CharacterJoint();
  CharacterJoint(const CharacterJoint&) = default;
  CharacterJoint& operator=(const CharacterJoint&) = delete;

  Vector3 swingAxis() const { return swingAxis_; }
  void SetSwingAxis(const Vector3& value);
  SoftJointLimit lowTwistLimit() const { return lowTwistLimit_; }
  void SetLowTwistLimit(const SoftJointLimit& value);
  SoftJointLimit highTwistLimit() const { return highTwistLimit_; }
  void SetHighTwistLimit(const SoftJointLimit& value);
  SoftJointLimit swing1Limit() const { return swing1Limit_; }
  void SetSwing1Limit(const SoftJointLimit& value);
  SoftJointLimit swing2Limit() const { return swing2Limit_; }
  void SetSwing2Limit(const SoftJointLimit& value);

 protected:
  void FillLimits(PhysicsJointDef& def) const override;

 private:
  Vector3 swingAxis_{0, 1, 0};
  SoftJointLimit lowTwistLimit_{-20.0f};
  SoftJointLimit highTwistLimit_{70.0f};
  SoftJointLimit swing1Limit_{40.0f};
  SoftJointLimit swing2Limit_{40.0f};

  SCINDRA_FIELDS_DERIVED(CharacterJoint, Joint, swingAxis_, lowTwistLimit_, highTwistLimit_, swing1Limit_,
                         swing2Limit_)
};
