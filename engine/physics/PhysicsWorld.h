// The rigid-body world over Bullet: bodies made of box and sphere shapes,
// triggers, joints, one fixed step at a time, contact-begin tracking and
// sphere / ray casts. It knows nothing of scene objects: callers name their
// shapes with an opaque 64-bit value that comes back in contacts and hits.
// The components (Rigidbody, Collider, joints) sit on top of it.
//
// Main thread only. Bullet is kept out of this header.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// A body or joint of the world: slot index plus a generation bumped on every
// reuse, so an id of a destroyed object reads as invalid instead of dangling.
// IsNull() only tells an empty id (no object ever) from one that was given
// out; whether its object is still alive is PhysicsWorld::IsValid(id).
struct PhysicsBodyId {
  uint32_t index = 0;
  uint32_t generation = 0;                         // 0: none
  bool IsNull() const { return generation == 0; }  // no body at all (not: no longer alive)
  bool operator==(const PhysicsBodyId&) const = default;
};

struct PhysicsJointId {
  uint32_t index = 0;
  uint32_t generation = 0;                         // 0: none
  bool IsNull() const { return generation == 0; }  // no joint at all (not: no longer alive)
  bool operator==(const PhysicsJointId&) const = default;
};

// Static: never moves, no mass. Kinematic: moved by its owner (SetKinematicTarget),
// pushes dynamic bodies, is not pushed. Dynamic: moved by the simulation.
enum class PhysicsBodyType : uint8_t { Static, Kinematic, Dynamic };

struct PhysicsShapeDef {
  enum class Type : uint8_t { Box, Sphere, Capsule };
  Type type = Type::Box;
  Vector3 center;                         // in the body's frame, world units
  Quaternion rotation;                    // in the body's frame
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // box, world units (scale applied)
  float radius = 0.5f;                    // sphere and capsule, world units (scale applied)
  float height = 2.0f;                    // capsule: end to end, caps included, world units
  int32_t direction = 1;                  // capsule: its axis, 0 = x, 1 = y, 2 = z (body frame)
  bool isTrigger = false;                 // reports overlaps, never pushes
  int32_t layer = 0;                      // 0 ... 31
  uint64_t userData = 0;                  // handed back in contacts and hits; not 0

  bool operator==(const PhysicsShapeDef&) const = default;
};

struct PhysicsBodyDef {
  PhysicsBodyType type = PhysicsBodyType::Dynamic;
  Vector3 position;
  Quaternion rotation;
  float mass = 1.0f;          // kilograms; dynamic bodies only, > 0
  float drag = 0.0f;          // 1/seconds, >= 0
  float angularDrag = 0.05f;  // 1/seconds, >= 0
  bool useGravity = true;
  Vector3 linearFactor{1, 1, 1};   // 0 on an axis freezes motion along it (world axes)
  Vector3 angularFactor{1, 1, 1};  // 0 on an axis freezes rotation about it (world axes)
  std::vector<PhysicsShapeDef> shapes;
};

// One point of a contact: world position, the normal pointing from shape B
// towards shape A, and the separation (negative when penetrating), world units.
struct PhysicsContactPoint {
  Vector3 point;
  Vector3 normal;
  float separation = 0.0f;
};

// A contact that began (or ended) in the last step between two shapes of two bodies.
struct PhysicsContactEvent {
  bool began = true;  // false: the two stopped touching (no points, no velocity)
  uint64_t shapeA = 0;
  uint64_t shapeB = 0;
  PhysicsBodyId bodyA;
  PhysicsBodyId bodyB;
  bool isTrigger = false;                   // at least one of the two shapes is a trigger
  std::vector<PhysicsContactPoint> points;  // empty for triggers
  Vector3 relativeVelocity;                 // velocity of A minus velocity of B before the step, units/second
};

struct PhysicsHit {
  uint64_t shape = 0;
  PhysicsBodyId body;
  Vector3 point;          // world
  Vector3 normal;         // world, unit, facing the cast
  float distance = 0.0f;  // along the cast direction, world units
};

enum class PhysicsForceMode : uint8_t { Force, Acceleration, Impulse, VelocityChange };

// A ball-and-socket joint whose twist (about `axis`) and swing (about
// `swingAxis` and the third axis) are limited, the shape of a rope or limb
// joint. Anchors are in each body's own frame; with no connected body the joint
// holds body A to the fixed world point `connectedAnchor`.
struct PhysicsJointDef {
  PhysicsBodyId body;
  PhysicsBodyId connectedBody;  // invalid: fixed to the world
  Vector3 anchor;
  Vector3 connectedAnchor;
  Vector3 axis{1, 0, 0};       // twist axis, body A frame
  Vector3 swingAxis{0, 1, 0};  // body A frame
  // The connected body's rotation relative to body A at which the joint is at
  // rest (no twist, no swing); usually taken when the joint is made.
  Quaternion restRotation;
  float lowTwistLimit = -20.0f;  // degrees
  float highTwistLimit = 70.0f;  // degrees
  float swing1Limit = 40.0f;     // degrees, about swingAxis
  float swing2Limit = 40.0f;     // degrees, about axis x swingAxis
  bool enableCollision = false;  // may the two bodies collide with each other
};

class PhysicsWorld {
 public:
  static constexpr int kLayerCount = 32;
  // Shapes closer than this count as touching (world units).
  static constexpr float kContactOffset = 0.01f;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector3 Gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);

  // Layer pairs that never touch nor report (symmetric). All pairs touch by default.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // Throws std::invalid_argument naming the bad field (NaN, negative mass, bad layer...).
  PhysicsBodyId CreateBody(const PhysicsBodyDef& def);
  // Removes the body, its shapes and every joint attached to it at once.
  void DestroyBody(PhysicsBodyId id);
  bool IsValid(PhysicsBodyId id) const;
  size_t BodyCount() const;

  void SetShapes(PhysicsBodyId id, const std::vector<PhysicsShapeDef>& shapes);
  void SetBodyType(PhysicsBodyId id, PhysicsBodyType type);
  PhysicsBodyType BodyType(PhysicsBodyId id) const;
  void SetMass(PhysicsBodyId id, float mass);
  void SetDamping(PhysicsBodyId id, float drag, float angularDrag);
  void SetUseGravity(PhysicsBodyId id, bool useGravity);
  void SetFactors(PhysicsBodyId id, const Vector3& linearFactor, const Vector3& angularFactor);

  Vector3 Position(PhysicsBodyId id) const;
  Quaternion Rotation(PhysicsBodyId id) const;
  // Teleports the body (no velocity change); joints and contacts follow next step.
  void SetPose(PhysicsBodyId id, const Vector3& position, const Quaternion& rotation);
  // Kinematic bodies: the pose to reach in the next step; the velocity that
  // gets there pushes dynamic bodies on the way.
  void SetKinematicTarget(PhysicsBodyId id, const Vector3& position, const Quaternion& rotation);

  Vector3 Velocity(PhysicsBodyId id) const;
  Vector3 AngularVelocity(PhysicsBodyId id) const;  // radians/second
  void SetVelocity(PhysicsBodyId id, const Vector3& v);
  void SetAngularVelocity(PhysicsBodyId id, const Vector3& w);
  // Force and Acceleration act over the next step; Impulse and VelocityChange at once.
  void AddForce(PhysicsBodyId id, const Vector3& force, PhysicsForceMode mode);
  void AddTorque(PhysicsBodyId id, const Vector3& torque, PhysicsForceMode mode);
  void WakeUp(PhysicsBodyId id);
  bool IsSleeping(PhysicsBodyId id) const;

  // Throws std::invalid_argument when a body is invalid or a value is NaN.
  PhysicsJointId CreateJoint(const PhysicsJointDef& def);
  void DestroyJoint(PhysicsJointId id);
  bool IsValid(PhysicsJointId id) const;

  // One step of dt seconds; afterwards ContactEvents() holds the contacts that
  // began in it, then those that ended, in a deterministic order. Contacts of
  // destroyed or replaced shapes end without an event.
  void Step(float dt);
  const std::vector<PhysicsContactEvent>& ContactEvents() const { return events_; }

  // Every shape the sphere touches while moving from origin along direction
  // over maxDistance, sorted by distance (ties keep a stable order). Shapes
  // overlapping the sphere at the start come first, at distance 0.
  // NaN, a negative radius or distance, or a zero direction give an empty result.
  std::vector<PhysicsHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                        float maxDistance, uint32_t layerMask, bool hitTriggers = true) const;
  std::vector<PhysicsHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                     uint32_t layerMask, bool hitTriggers = true) const;
  std::optional<PhysicsHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                    uint32_t layerMask, bool hitTriggers = true) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  std::array<uint32_t, kLayerCount> layerMatrix_;  // bit b of entry a: layers a and b touch
  std::vector<PhysicsContactEvent> events_;
};
