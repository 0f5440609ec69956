/*
 * Start runs a coroutine that records the initial angles and opens the gate for Update after the
 * delay.
 */
#include "slicing/BladeController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace Scindra::Demo {

void BladeController::Start() { StartCoroutine(WaitThenStart()); }

IEnumerator BladeController::WaitThenStart() {
  _initRot = transform()->eulerAngles();
  co_yield WaitForSeconds(_delay);
  _isStarted = true;
}

void BladeController::Update() {
  if (!_isStarted) return;
  // Sets the exact end angles, correcting a last step beyond t = 1; a zero _duration lands here
  // without dividing.
  if (_time >= _duration) {
    transform()->SetRotation(Quaternion::Euler(_initRot + _rotation));
    return;
  }
  _time += Time::deltaTime();
  const float t = _time / _duration;
  transform()->SetRotation(Quaternion::Euler(_initRot + _rotation * t));
}

}  // namespace Scindra::Demo
