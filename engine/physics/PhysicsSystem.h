// Internal to engine/physics: the one physics world of the process and the
// bookkeeping that ties components to it. Components register here; every
// fixed step (and before every cast) Sync() brings the world up to date, and
// Simulate() steps it, writes poses back and dispatches contact begins.
//
// Made on first use; it plugs its PhysicsStep hook into the frame then, and
// Engine::Reset empties the world. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

class Collider;
class Joint;
class Rigidbody;
class Transform;

class PhysicsSystem {
 public:
  static PhysicsSystem& Get();
  // False once the process is tearing the system down (components destroyed
  // later must not touch it).
  static bool Alive();

  PhysicsWorld& world() { return *world_; }

  // Unregister removes the component's own Bullet objects at once; what that
  // changes around it (colliders of a removed body becoming static) follows at
  // the next Sync, which every step and cast runs first. `walkTree`: the
  // object tree may be looked at (false from destructors, when it may be gone).
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  void Register(Collider& collider);
  void Unregister(Collider& collider, bool walkTree = true);
  void Register(Joint& joint);
  void Unregister(Joint& joint);

  // Makes the Bullet body of a rigid body whose object is active (idempotent).
  void EnsureBody(Rigidbody& body);
  // Takes a collider's shape out of the world now (it was disabled or is going).
  void DetachCollider(Collider& collider, bool walkTree = true);
  // Builds (or rebuilds) a joint's constraint when both ends exist.
  void RebuildJoint(Joint& joint);

  // Bodies, shapes, joints and poses to match the scene. `forStep`: also
  // apply pending MovePosition / MoveRotation targets.
  void Sync(bool forStep = false);
  // Gives the world the project's layer collision matrix when it changed.
  void ApplyLayerCollisions();
  void Simulate(float step);

  ~PhysicsSystem();

 private:
  PhysicsSystem();
  void EnsureHook();
  void Reset();
  void ReconcileBodies();
  void ReconcileShapes();
  void ReconcileJoints();
  void PushPoses(bool forStep);
  void WriteBack();
  void Dispatch(const std::vector<PhysicsContactEvent>& events);

  std::unique_ptr<PhysicsWorld> world_;
  // The version of the layer collision matrix (LayerMask) the world has; 0: none yet.
  uint64_t appliedLayerCollisions_ = 0;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<Joint*> joints_;
  Engine::HookId hook_ = 0;
  bool simulating_ = false;
};

// The collider a shape key names, or nullptr when it is gone.
Collider* ColliderFromShapeKey(uint64_t key);
