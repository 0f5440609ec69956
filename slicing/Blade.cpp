/*
 * Turns contacts into cut requests and looks after the pieces that come back. Trigger and
 * collision contacts both end in TryCut, which marks the slicer as cutting and hands the cutter a
 * callback; OnCuttedHandler receives the answer and, on success, passes the pieces to a sequencer.
 * The blade owns the sequencers it creates in _slicerSequencerList, advances them in Update and
 * drops each one when it reports its end.
 */
#include "slicing/Blade.h"

#include <algorithm>
#include <any>

#include "cutting/core/CutterPlane.h"
#include "cutting/cutter/Cutter.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "slicing/Slicer.h"
#include "slicing/SlicerCutSequenceArgs.h"
#include "slicing/SlicerCutSequencer.h"

namespace Scindra::Demo {

Handle<::Rigidbody> Blade::Rigidbody() {
  if (!_rigidbody) _rigidbody = GetComponent<::Rigidbody>();
  return _rigidbody;
}

// Both sides are squared speeds, which saves a square root: the default 4 means 2 units/second,
// and 0.5 units moved in 0.1 s gives 25, enough to cut.
bool Blade::CanCut() const { return _velocity.sqrMagnitude() >= _cutSpeed; }

Vector3 Blade::CutNormal() const { return Vector3::Cross(_velocity.normalized(), transform()->forward()); }

void Blade::Start() {
  // Without this the first velocity would be measured from the zero vector instead of from where
  // the blade stands.
  _previousPos = transform()->position();
  _cutter = GetComponent<Scindra::Cutter>();
  // UpdateSequencer destroys the slicer's root itself, once the sequencer has taken what it needs
  // from the slicer.
  if (_cutter) _cutter->SetAutoDestroyTarget(false);
}

void Blade::Update() {
  SampleVelocity();
  UpdateVictimCutting();
}

void Blade::SampleVelocity() {
  const Vector3 position = transform()->position();
  const float dt = ::Time::deltaTime();
  // A frame of no time says nothing about the speed: keep the last one.
  if (dt > 0.0f) _velocity = (position - _previousPos) / dt;
  _previousPos = position;
}

void Blade::UpdateVictimCutting() {
  // A sequencer that ends during the loop leaves the list: walk a copy.
  const std::vector<std::shared_ptr<SlicerCutSequencer>> sequencers = _slicerSequencerList;
  for (const std::shared_ptr<SlicerCutSequencer>& sequencer : sequencers)
    sequencer->UpdateVictimCutting(::Time::deltaTime());
}

void Blade::OnTriggerEnter(Collider& other) { TryCut(other.gameObject(), other.transform()->position()); }

void Blade::OnCollisionEnter(Collision& collision) {
  // GetContact(0) needs at least one contact.
  if (collision.contacts().empty()) return;
  TryCut(collision.gameObject(), collision.GetContact(0).point());
}

void Blade::TryCut(Handle<GameObject> target, const Vector3& position) {
  if (!target) return;
  const Handle<Slicer> slicer = target->GetComponentInParent<Slicer>();
  if (!CanCutTarget(slicer.Get())) return;
  // Set before the request, so that another contact during the cut fails in CanCutTarget and does
  // not cut the same target twice.
  slicer->SetIscutting(true);
  // The callback holds a handle, not `this`, because the blade may be destroyed before the cut is
  // answered.
  const Handle<Blade> self(this);
  const bool queued = _cutter->Cut(
      slicer->CutTarget(), position, CutNormal(),
      [self](bool success, const std::vector<Handle<GameObject>>& pieces, const CutterPlane& plane,
             const std::any& userdata) {
        if (Blade* blade = self.Get()) blade->OnCuttedHandler(success, pieces, plane, userdata);
      },
      slicer);
  if (!queued) {
    // Refused at once: nothing will answer, so the slicer is ready again.
    slicer->SetIscutting(false);
    return;
  }
  if (!OnCutted.empty()) OnCutted.Invoke(target);
}

bool Blade::CanCutTarget(const Slicer* slicer) const {
  // The null test must stay first, since the later operands dereference the slicer; the last one
  // lets TryCut use _cutter unchecked.
  return slicer != nullptr && slicer->CanCut() && !slicer->Iscutting() && CanCut() && slicer->CutTarget() &&
         slicer->gameObject()->activeInHierarchy() && _cutter;
}

void Blade::OnCuttedHandler(bool success, const std::vector<Handle<GameObject>>& cuttedObjects,
                            const CutterPlane& plane, const std::any& userdata) {
  // The cast succeeds only for the exact type TryCut passed as userdata, a Handle<Slicer>; the
  // handle is also empty if the slicer has gone meanwhile.
  const Handle<Slicer>* handle = std::any_cast<Handle<Slicer>>(&userdata);
  if (handle == nullptr || !*handle) return;
  Slicer& slicer = **handle;
  if (success) {
    slicer.Cutted();
    UpdateSequencer(slicer, cuttedObjects, plane);
  } else {
    slicer.SetIscutting(false);
  }
}

void Blade::UpdateSequencer(Slicer& slicer, const std::vector<Handle<GameObject>>& cuttedObjects,
                            const CutterPlane& plane) {
  // A slicer that already has a sequencer gives its pieces to that one, so no second sequencer is
  // listed for them.
  if (const std::shared_ptr<SlicerCutSequencer> sequencer = slicer.Sequencer()) {
    sequencer->Add(cuttedObjects, plane, slicer);
    sequencer->Remove(slicer);
  } else {
    SlicerCutSequenceArgs args;
    args.LifeTime = 1.58f;
    args.Speed = 0.1f;
    args.OverrideMaterial = _overrideMaterial;
    args.EffectPrefab = _effectPrefab;
    auto created = std::make_shared<SlicerCutSequencer>(args);
    created->Add(cuttedObjects, plane, slicer);
    const Handle<Blade> self(this);
    created->OnEnded += [self](std::shared_ptr<SlicerCutSequencer> ended) {
      if (Blade* blade = self.Get()) blade->OnEndedHandler(ended);
    };
    _slicerSequencerList.push_back(std::move(created));
  }
  // This comes last because the calls above still use the slicer, which goes with its root.
  if (const Handle<Transform> root = slicer.Root()) Object::Destroy(root->gameObject());
}

void Blade::OnEndedHandler(const std::shared_ptr<SlicerCutSequencer>& sequencer) {
  // The sequencer is found by pointer identity; one that is no longer listed is ignored.
  const auto it = std::find(_slicerSequencerList.begin(), _slicerSequencerList.end(), sequencer);
  if (it != _slicerSequencerList.end()) _slicerSequencerList.erase(it);
}

}  // namespace Scindra::Demo
