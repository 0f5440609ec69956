// The settings of a SlicerCutSequencer.
#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "engine/render/Material.h"

class GameObject;

namespace Scindra::Demo {

struct SlicerCutSequenceArgs {
  float LifeTime = 1.58f;                      // seconds the pieces drift before the fade
  float Speed = 0.1f;                          // push speed along the cut normal, units/second
  std::shared_ptr<Material> OverrideMaterial;  // template of the fading material
  Handle<GameObject> EffectPrefab;             // copied at every cut; may be empty
};

}  // namespace Scindra::Demo
