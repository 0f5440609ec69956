// The base of joints: ties the Rigidbody on its own object to `connectedBody`
// (or, with none, to the fixed world point where the anchor was when the joint
// was made). `anchor` is in this object's local space; `connectedAnchor` in the
// connected body's local space (a world point with no connected body) and,
// with autoConfigureConnectedAnchor (the default), is worked out so that the
// two anchors meet where they are when the joint is (re)built.
//
// Setting connectedBody (also to none) rebuilds the constraint at once. When
// the connected body is destroyed, connectedBody reads empty and the joint holds
// its object to the world where it is until it is connected again.
//
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/SerializedFields.h"

class Rigidbody;

class Joint : public Component {
 public:
  Joint();
  Joint(const Joint& other);
  Joint& operator=(const Joint&) = delete;
  ~Joint() override;

  Handle<Rigidbody> connectedBody() const { return connectedBody_; }
  void SetConnectedBody(Handle<Rigidbody> body);
  Vector3 anchor() const { return anchor_; }
  void SetAnchor(const Vector3& value);
  Vector3 connectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vector3& value);
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool value);
  // The twist axis, in this object's local space.
  Vector3 axis() const { return axis_; }
  void SetAxis(const Vector3& value);
  // May the two joined bodies collide with each other (off by default).
  bool enableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool value);

  void Awake() override;
  void OnDestroy() override;
  void RemapHandles(const HandleRemap& remap) override;

  // Internal: is the Bullet constraint in place.
  bool isBuilt() const;

 protected:
  // The limits of the concrete joint, filled into a definition whose bodies,
  // anchors and axis are already set.
  virtual void FillLimits(PhysicsJointDef& def) const = 0;
  // Settings changed: rebuild at once when possible.
  void MarkChanged();
  // A setting takes `value` and the joint is rebuilt; a value that fails
  // `finite` throws std::invalid_argument("<what> must be finite") and
  // changes nothing.
  template <class T>
  void Change(T& setting, const T& value) {
    setting = value;
    MarkChanged();
  }
  template <class T>
  void ChangeFinite(T& setting, const T& value, const char* what);

  Handle<Rigidbody> connectedBody_;
  Vector3 anchor_;
  Vector3 connectedAnchor_;
  bool autoConfigureConnectedAnchor_ = true;
  Vector3 axis_{1, 0, 0};
  bool enableCollision_ = false;

 private:
  friend class PhysicsSystem;

  PhysicsJointId joint_;
  PhysicsBodyId builtBody_;
  PhysicsBodyId builtConnected_;
  bool dirty_ = true;
  bool registered_ = false;

  SCINDRA_FIELDS(Joint, connectedBody_, anchor_, connectedAnchor_, autoConfigureConnectedAnchor_, axis_,
                 enableCollision_)
};
