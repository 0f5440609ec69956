// Turns its object by `_rotation` (Euler degrees) over `_duration` seconds,
// linearly in Euler angles, after waiting `_delay` seconds from its start.
//
// Main thread only.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"

namespace Scindra::Demo {

class BladeController : public Script {
 public:
  void Start() override;
  void Update() override;

  bool IsStarted() const { return _isStarted; }

  SCINDRA_FIELDS(BladeController, _delay, _rotation, _duration)

 private:
  IEnumerator WaitThenStart();

  float _delay = 1.0f;     // seconds
  Vector3 _rotation;       // degrees
  float _duration = 1.0f;  // seconds
  float _time = 0.0f;
  Vector3 _initRot;
  bool _isStarted = false;
};

}  // namespace Scindra::Demo
