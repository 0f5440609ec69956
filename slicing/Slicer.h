// Marks an object the blade may cut and carries its cutting state: a short
// warm-up during which it cannot be cut, a flag while a cut is pending, a
// flag once it has been cut, and the drift velocity it has in a sequence.
//
// Main thread only.
#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Multicast.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"

class Rigidbody;
class Transform;
namespace Scindra {
class CutterTarget;
}

namespace Scindra::Demo {

class SlicerCutSequencer;

class Slicer : public Script {
 public:
  Multicast<> OnCutted;

  // Destroyed when this slicer is cut; the slicer's own transform when unset.
  Handle<Transform> Root() const;
  void SetRoot(Handle<Transform> root) { _root = root; }
  bool CanCut() const { return _warmupTime <= 0.0f && _canCut; }
  void SetCanCut(bool value) { _canCut = value; }
  bool Iscutting() const { return _isCutting; }
  void SetIscutting(bool value) { _isCutting = value; }
  float WarmupTime() const { return _warmupTime; }
  void SetWarmupTime(float seconds) { _warmupTime = seconds; }
  Handle<Scindra::CutterTarget> CutTarget() const { return cutTarget_; }
  void SetCutTarget(Handle<Scindra::CutterTarget> target) { cutTarget_ = target; }
  // The sequence the slicer belongs to; empty when none (or once it ended).
  std::shared_ptr<SlicerCutSequencer> Sequencer() const { return _sequencer.lock(); }
  void SetSequencer(std::weak_ptr<SlicerCutSequencer> sequencer) { _sequencer = std::move(sequencer); }
  bool IsCutted() const { return _isCutted; }
  const Vector3& Velocity() const { return _velocity; }
  void SetVelocity(const Vector3& v) { _velocity = v; }

  void Start() override;
  void Update() override;

  // Marks the slicer cut: kinematic, then OnCutted.
  void Cutted();
  // Gives `child` this slicer's velocity plus `normal`.
  void Inherit(Slicer& child, const Vector3& normal) const;
  // Moves the slicer's object by its velocity over deltaTime seconds.
  void MoveForCutting(float deltaTime);

  SCINDRA_FIELDS(Slicer, _root, _canCut, _warmupTime)

 private:
  Handle<Transform> _root;
  bool _canCut = true;
  bool _isCutting = false;
  float _warmupTime = 0.1f;  // seconds
  Handle<Scindra::CutterTarget> cutTarget_;
  Vector3 _velocity;
  Handle<Rigidbody> _rigidbody;
  std::weak_ptr<SlicerCutSequencer> _sequencer;
  bool _isCutted = false;
};

}  // namespace Scindra::Demo
