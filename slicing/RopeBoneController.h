// One physics bone of a rope: keeps its joint attached to the previous bone
// of the chain and damps its own motion.
//
// Awake: takes the Joint and the Rigidbody of its own object. A body lighter
// than one physics step in kilograms (0.02 kg at 50 steps a second) is
// refused with an error: the damping force -v would change its velocity by
// more than the velocity itself in one step, so the bone would swing back and
// forth ever faster; such a bone is not damped.
// Every frame: a joint whose connected body is missing is named in the log
// and connected to the previous bone's body (the first bone has none, so it
// logs every frame until something connects it). A bone without a joint has
// nothing to keep attached (the free end of a cut piece).
// Every physics step: a force of -velocity (newtons for units/second).
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class Joint;
class Rigidbody;
class RopeController;

class RopeBoneController : public Script {
 public:
  Handle<::RopeController> RopeController() const { return ropeController_; }
  void SetRopeController(Handle<::RopeController> rope) { ropeController_ = rope; }
  // The previous bone in the chain; empty for the first bone.
  Handle<RopeBoneController> connectBone() const { return connectBone_; }
  void SetConnectBone(Handle<RopeBoneController> bone) { connectBone_ = bone; }
  Handle<Rigidbody> rb() const { return rb_; }
  void SetRb(Handle<Rigidbody> body) { rb_ = body; }
  Handle<Joint> joint() const { return joint_; }

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void RemapHandles(const HandleRemap& remap) override;

  // The lightest bone the damping keeps stable, in kilograms: one physics step.
  static float MinimumStableMass();

 private:
  Handle<::RopeController> ropeController_;
  Handle<RopeBoneController> connectBone_;
  Handle<Rigidbody> rb_;
  Handle<Joint> joint_;
  bool damped_ = true;

  SCINDRA_FIELDS(RopeBoneController)
};
