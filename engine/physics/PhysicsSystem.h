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

  // Unregister removes the Bullet objects at once. `reconcile`: also rebuild
  // the shapes of the bodies around it now; destructors pass false, because the
  // tree around them may already be gone (the next Sync catches up).
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body, bool reconcile = true);
  void Register(Collider& collider);
  void Unregister(Collider& collider, bool reconcile = true);
  void Register(Joint& joint);
  void Unregister(Joint& joint);

  // Makes the Bullet body of a rigid body whose object is active (idempotent).
  void EnsureBody(Rigidbody& body);
  // A collider was switched on or off: its body's shapes are rebuilt now.
  void CollidersChanged();
  // Builds (or rebuilds) a joint's constraint when both ends exist.
  void RebuildJoint(Joint& joint);

  // Bodies, shapes, joints and poses to match the scene. `forStep`: also
  // apply pending MovePosition / MoveRotation targets.
  void Sync(bool forStep = false);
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
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<Joint*> joints_;
  Engine::HookId hook_ = 0;
};

// The collider a shape key names, or nullptr when it is gone.
Collider* ColliderFromShapeKey(uint64_t key);
