// A moving object that cuts the slicers it touches: it measures its velocity
// every frame and, when a contact begins with an object of a Slicer while it
// moves at least sqrt(_cutSpeed) units/second, asks the Cutter on its own
// object to cut the slicer's target with the plane through the contact point
// that contains its direction of motion and its forward axis. The pieces of a
// successful cut join a SlicerCutSequencer (the cut slicer's own, or a new
// one) that the blade drives every frame.
//
// A frame of zero length keeps the last velocity (no division by zero); a
// request the cutter refuses at once re-arms the slicer.
//
// Main thread only.
#pragma once

#include <any>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Multicast.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/render/Material.h"

class GameObject;
class Rigidbody;
namespace Scindra {
class Cutter;
class CutterPlane;
}  // namespace Scindra

namespace Scindra::Demo {

class Slicer;
class SlicerCutSequencer;

class Blade : public Script {
 public:
  // A cut was requested; the object that was touched.
  Multicast<Handle<GameObject>> OnCutted;

  const Vector3& Velocity() const { return _velocity; }
  Handle<::Rigidbody> Rigidbody();
  bool CanCut() const;
  Vector3 CutNormal() const;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(Collision& collision) override;

  void TryCut(Handle<GameObject> target, const Vector3& position);
  bool CanCutTarget(const Slicer* slicer) const;
  void OnCuttedHandler(bool success, const std::vector<Handle<GameObject>>& cuttedObjects,
                       const CutterPlane& plane, const std::any& userdata);
  void UpdateSequencer(Slicer& slicer, const std::vector<Handle<GameObject>>& cuttedObjects,
                       const CutterPlane& plane);
  void OnEndedHandler(const std::shared_ptr<SlicerCutSequencer>& sequencer);
  void SampleVelocity();
  void UpdateVictimCutting();

  const std::vector<std::shared_ptr<SlicerCutSequencer>>& Sequencers() const { return _slicerSequencerList; }

  SCINDRA_FIELDS(Blade, _overrideMaterial, _cutSpeed, _effectPrefab)

 private:
  std::shared_ptr<Material> _overrideMaterial;
  float _cutSpeed = 4.0f;  // compared with the squared speed
  Handle<GameObject> _effectPrefab;
  Handle<Scindra::Cutter> _cutter;
  Vector3 _previousPos;
  Vector3 _velocity;
  Handle<::Rigidbody> _rigidbody;
  std::vector<std::shared_ptr<SlicerCutSequencer>> _slicerSequencerList;
};

}  // namespace Scindra::Demo
