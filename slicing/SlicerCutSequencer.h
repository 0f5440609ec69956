// Plays out the fate of cut pieces: makes every piece cuttable again (a new
// CutterTarget, Slicer and box collider), pushes the halves apart along the
// cut normal, places a copy of the effect template at the cut, lets the
// pieces drift for LifeTime seconds, then gives them a copy of the fading
// material, ramps its "_Destruction" from 0 to 1 over 2.5 s as a step
// routine on the step routine queue, and destroys the pieces' containers and
// the effects.
//
// Owned through std::shared_ptr: by the blade that drives it and by its fade
// routine, which therefore never outlives it; the pieces and effects are held
// by handles, so a scene load during the fade (which destroys them) lets the
// fade end quietly.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/core/Multicast.h"
#include "engine/render/Material.h"
#include "slicing/SlicerCutSequenceArgs.h"

class GameObject;
namespace Scindra {
class CutterPlane;
}

namespace Scindra::Demo {

class Slicer;

class SlicerCutSequencer : public std::enable_shared_from_this<SlicerCutSequencer> {
 public:
  explicit SlicerCutSequencer(const SlicerCutSequenceArgs& args);

  // Raised once when the sequence has ended.
  Multicast<std::shared_ptr<SlicerCutSequencer>> OnEnded;

  void Initialize(const SlicerCutSequenceArgs& args);
  // The pieces of one cut, that cut's plane (mesh space of the cut target,
  // brought to the world with piece 0's transform) and the slicer that was cut.
  void Add(const std::vector<Handle<GameObject>>& cuttedObjects, const CutterPlane& blade,
           const Slicer& parent);
  void Remove(const Slicer& victim);
  void UpdateVictimCutting(float deltaTime);
  void Destruction();
  void Dispose();

  // A copy of `target` under it with the single material `noiseMask`.
  static Handle<GameObject> CreateNoiseObject(Handle<GameObject> target, std::shared_ptr<Material> noiseMask);

  // The fade value after `t` of `duration` seconds: (t / duration)^2, 1 from the end on.
  static float FadeValue(float t, float duration);

  const std::vector<Handle<Slicer>>& Slicers() const { return _slicerList; }
  const std::vector<Handle<GameObject>>& Effects() const { return _effectList; }
  bool HasEnded() const { return _hasEnded; }
  bool IsDestructioning() const { return _isDestructioning; }
  float Time() const { return _time; }

 private:
  static IEnumerator StartDestruction(std::shared_ptr<SlicerCutSequencer> self, std::shared_ptr<Material> m);
  static IEnumerator DestructionImpl(float duration, std::shared_ptr<Material> m);

  std::shared_ptr<Material> _overrideMaterial;
  Handle<GameObject> _effectPrefab;
  std::vector<Handle<Slicer>> _slicerList;
  std::vector<Handle<GameObject>> _effectList;
  float _lifeTime = 1.58f;
  float _speed = 0.1f;
  float _time = 0.0f;
  bool _hasEnded = false;
  bool _isDestructioning = false;
};

}  // namespace Scindra::Demo
