/*
 * Keeps one object's cut state: Update runs down the warm-up, and Cutted freezes the body. The
 * drift velocity acts only when MoveForCutting is called.
 */
#include "slicing/Slicer.h"

#include "cutting/cutter/CutterTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace Scindra::Demo {

Handle<Transform> Slicer::Root() const { return _root ? _root : transform(); }

void Slicer::Start() {
  _rigidbody = GetComponent<Rigidbody>();
  cutTarget_ = GetComponent<Scindra::CutterTarget>();
}

void Slicer::Update() {
  if (_warmupTime > 0.0f) _warmupTime -= Time::deltaTime();
}

void Slicer::Cutted() {
  _isCutted = true;
  // The body is frozen before OnCutted is raised, so receivers already find it kinematic.
  if (_rigidbody) _rigidbody->SetIsKinematic(true);
  if (!OnCutted.empty()) OnCutted.Invoke();
}

void Slicer::Inherit(Slicer& child, const Vector3& normal) const { child._velocity = _velocity + normal; }

void Slicer::MoveForCutting(float deltaTime) {
  transform()->SetPosition(transform()->position() + _velocity * deltaTime);
}

}  // namespace Scindra::Demo
