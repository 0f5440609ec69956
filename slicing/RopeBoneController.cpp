/*
 * Awake stores the bone's joint and body once; Update uses the joint to restore a missing
 * connection, and FixedUpdate uses the body to apply a braking force unless Awake cleared damped_.
 */
#include "slicing/RopeBoneController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/Debug.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

float RopeBoneController::MinimumStableMass() { return Time::fixedDeltaTime(); }

void RopeBoneController::Awake() {
  joint_ = GetComponent<Joint>();
  rb_ = GetComponent<Rigidbody>();
  // In one step of dt the force -v changes the velocity by -v * dt / mass. With dt 0.02, a 0.02 kg
  // bone just stops, while a 0.01 kg bone gets -2v and ends at -v.
  if (rb_ && rb_->mass() < MinimumStableMass()) {
    damped_ = false;
    Debug::LogError("RopeBoneController on '" + gameObject()->name() + "': the bone's mass " +
                    std::to_string(rb_->mass()) + " kg is below " + std::to_string(MinimumStableMass()) +
                    " kg, at which the damping force -v would reverse the bone's motion every physics step; "
                    "the bone is not damped (give the rope's bones more mass)");
  }
}

void RopeBoneController::Update() {
  if (!joint_ || joint_->connectedBody()) return;
  Debug::Log(gameObject()->name());
  if (connectBone_ && connectBone_->rb_) joint_->SetConnectedBody(connectBone_->rb_);
}

void RopeBoneController::FixedUpdate() {
  if (damped_ && rb_) rb_->AddForce(-rb_->velocity(), ForceMode::Force);
}

void RopeBoneController::RemapHandles(const HandleRemap& remap) {
  remap.Apply(connectBone_);
  remap.Apply(rb_);
  remap.Apply(joint_);
}
