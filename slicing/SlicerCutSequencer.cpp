/*
 * Carries cut pieces from the cut to their removal. Add equips each piece and gives it a drift
 * velocity, and UpdateVictimCutting moves the listed pieces and advances one clock shared by every
 * cut in the sequence. When the clock reaches the lifetime, Destruction queues a fade routine that
 * destroys the pieces and ends in Dispose. A shared_ptr must already own the object when
 * Destruction or Dispose runs, because both call shared_from_this.
 */
#include "slicing/SlicerCutSequencer.h"

#include <algorithm>

#include "cutting/core/CutterPlane.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "slicing/EnumeratorExecuteManager.h"
#include "slicing/Slicer.h"

namespace Scindra::Demo {

SlicerCutSequencer::SlicerCutSequencer(const SlicerCutSequenceArgs& args) { Initialize(args); }

void SlicerCutSequencer::Initialize(const SlicerCutSequenceArgs& args) {
  _lifeTime = args.LifeTime;
  _speed = args.Speed;
  _overrideMaterial = args.OverrideMaterial;
  _effectPrefab = args.EffectPrefab;
}

void SlicerCutSequencer::Add(const std::vector<Handle<GameObject>>& cuttedObjects, const CutterPlane& blade,
                             const Slicer& parent) {
  // Piece 0 supplies the transform that brings the plane to the world, so without it the whole cut
  // is ignored, even if later pieces exist.
  if (cuttedObjects.empty() || !cuttedObjects[0]) return;
  const Handle<Transform> first = cuttedObjects[0]->transform();
  const Vector3 point = first->TransformPoint(blade.Position());
  const Vector3 normal = first->TransformDirection(blade.Normal()).normalized();

  Vector3 sum;
  int count = 0;
  for (const Handle<GameObject>& piece : cuttedObjects) {
    if (!piece) continue;
    const Handle<CutterTarget> target = piece->AddComponent<CutterTarget>();
    target->SetMesh(piece->transform());
    const Handle<Slicer> slicer = piece->AddComponent<Slicer>();
    piece->AddComponent<BoxCollider>();
    // The piece gets a weak pointer, so it does not keep the sequence alive.
    slicer->SetSequencer(weak_from_this());
    slicer->SetCutTarget(target);
    slicer->SetRoot(piece->transform()->parent());
    _slicerList.push_back(slicer);

    const Handle<Renderer> renderer = piece->GetComponent<Renderer>();
    const Vector3 centre = renderer ? renderer->bounds().center : piece->transform()->position();
    // With speed 0.1, a piece whose centre lies in front of the plane gets +0.1 along the normal;
    // one behind it or exactly on it gets -0.1. Inherit then adds the parent's own velocity.
    const Vector3 push = Vector3::Dot(centre - point, normal) > 0.0f ? normal * _speed : normal * -_speed;
    parent.Inherit(*slicer, push);
    sum += centre;
    ++count;
  }
  if (count == 0 || !_effectPrefab) return;
  // The effect sits at the mean of the piece centres: centres at x = 1 and x = 3 place it at x =
  // 2.
  const Handle<GameObject> effect =
      Object::Instantiate(_effectPrefab, sum / static_cast<float>(count), Quaternion::identity());
  effect->transform()->SetRotation(Quaternion::LookRotation(normal));
  _effectList.push_back(effect);
}

void SlicerCutSequencer::Remove(const Slicer& victim) {
  // Matches by address. The victim only leaves the list, so it no longer drifts or fades with the
  // others; its object is not destroyed here.
  const auto it = std::find_if(_slicerList.begin(), _slicerList.end(),
                               [&](const Handle<Slicer>& s) { return s.Get() == &victim; });
  if (it != _slicerList.end()) _slicerList.erase(it);
}

void SlicerCutSequencer::UpdateVictimCutting(float deltaTime) {
  if (_isDestructioning || _hasEnded) return;
  for (const Handle<Slicer>& slicer : _slicerList)
    if (slicer) slicer->MoveForCutting(deltaTime);
  _time += deltaTime;
  // The pieces have already moved in the call that reaches the limit. With a lifetime of 1.58 and
  // steps of 0.1 s, the 16th call starts the fade.
  if (_lifeTime <= _time) {
    Destruction();
    _isDestructioning = true;
  }
}

void SlicerCutSequencer::Destruction() {
  // All pieces share this one copy, so a single SetFloat per step fades them together and the
  // template keeps its own values.
  const std::shared_ptr<Material> m =
      _overrideMaterial ? std::make_shared<Material>(*_overrideMaterial) : nullptr;
  for (const Handle<Slicer>& slicer : _slicerList) {
    if (!slicer) continue;
    slicer->SetCanCut(false);
    // Without a template the pieces keep their look, but they still refuse cuts and are still
    // removed after the fade time.
    if (!m) continue;
    if (const Handle<Renderer> renderer = slicer->GetComponent<Renderer>()) {
      // The list keeps its length, so each material slot of the renderer gets the fading material.
      renderer->SetMaterials(std::vector<std::shared_ptr<Material>>(renderer->sharedMaterials().size(), m));
    }
  }
  EnumeratorExecuteManager::Push(StartDestruction(shared_from_this(), m));
}

float SlicerCutSequencer::FadeValue(float t, float duration) {
  // This test also catches a duration of zero before the division. Halfway, at 1.25 of 2.5 s, the
  // result is 0.25.
  if (t >= duration) return 1.0f;
  const float f = t / duration;
  return f * f;
}

IEnumerator SlicerCutSequencer::DestructionImpl(float duration, std::shared_ptr<Material> m) {
  float t = 0.0f;
  while (true) {
    t += ::Time::deltaTime();
    if (m) m->SetFloat("_Destruction", FadeValue(t, duration));
    // Checked after the write, so the last value set is exactly 1.
    if (t >= duration) co_return;
    co_yield nullptr;
  }
}

// Static, with its pointers taken by value: the coroutine frame holds its own copies, which keep
// the sequencer and the material alive between steps.
IEnumerator SlicerCutSequencer::StartDestruction(std::shared_ptr<SlicerCutSequencer> self,
                                                 std::shared_ptr<Material> m) {
  co_yield DestructionImpl(2.5f, m);
  // Pieces destroyed meanwhile (a scene load) read empty and are skipped.
  for (const Handle<Slicer>& slicer : self->_slicerList) {
    if (!slicer) continue;
    if (const Handle<Transform> container = slicer->transform()->parent())
      Object::Destroy(container->gameObject());
  }
  self->Dispose();
}

void SlicerCutSequencer::Dispose() {
  for (const Handle<GameObject>& effect : _effectList) Object::Destroy(effect);
  if (_hasEnded) return;
  // Set before the call below, so a receiver that calls Dispose again does not raise OnEnded
  // twice.
  _hasEnded = true;
  if (!OnEnded.empty()) OnEnded.Invoke(shared_from_this());
}

Handle<GameObject> SlicerCutSequencer::CreateNoiseObject(Handle<GameObject> target,
                                                         std::shared_ptr<Material> noiseMask) {
  const Handle<GameObject> copy = Object::Instantiate(target);
  copy->transform()->SetParent(target->transform(), false);
  copy->transform()->SetLocalPosition(Vector3::zero());
  copy->transform()->SetRotation(target->transform()->rotation());
  if (const Handle<MeshRenderer> renderer = copy->GetComponent<MeshRenderer>())
    renderer->SetMaterials({noiseMask});
  return copy;
}

}  // namespace Scindra::Demo
