// The base of colliders: a shape on a GameObject. With a Rigidbody on the
// object or an ancestor (the nearest one, `attachedRigidbody`) the shape is
// part of that body; without one it is a static collider that never moves by
// physics (it follows its transform when moved by hand).
//
// A trigger reports overlaps (OnTriggerEnter) and pushes nothing; a solid
// collider touches other solid ones (OnCollisionEnter). Disabling a collider,
// deactivating its object or destroying it takes it out of the world at once.
// The collider's layer is its GameObject's layer.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/SerializedFields.h"

class Rigidbody;

class Collider : public Behaviour {
 public:
  Collider();
  Collider(const Collider& other);
  Collider& operator=(const Collider&) = delete;
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value) { isTrigger_ = value; }

  // The nearest Rigidbody on this object or an ancestor (active ones); empty for a static collider.
  Handle<Rigidbody> attachedRigidbody() const;
  // World-space axis-aligned box around the collider.
  virtual Bounds bounds() const = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Internal: the value that names this collider in the physics world.
  uint64_t shapeKey() const;
  // Internal: the shape in the frame of the transform `frameOwner` (this
  // object or an ancestor), without the frame's rotation and position but
  // with every scale on the way.
  virtual PhysicsShapeDef MakeShape(const Vector3& centerInFrame, const Quaternion& rotationInFrame,
                                    const Vector3& scale) const = 0;
  virtual Vector3 shapeCenter() const = 0;

 private:
  friend class PhysicsSystem;

  bool isTrigger_ = false;

  // A collider without a body has a static Bullet body of its own.
  PhysicsBodyId staticBody_;
  PhysicsShapeDef staticShape_;
  Vector3 staticPosition_;
  Quaternion staticRotation_;
  bool registered_ = false;
  bool live_ = false;  // between OnEnable and OnDisable

  SCINDRA_FIELDS(Collider, isTrigger_)
};
