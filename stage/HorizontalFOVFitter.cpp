/*
 * Derives the vertical angle anew each frame from the field of view stored in Awake, never from
 * the last result, so rounding errors do not add up and a changed screen size shows at the next
 * update.
 */
#include "stage/HorizontalFOVFitter.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/log/Debug.h"
#include "engine/render/Camera.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
}  // namespace

float HorizontalFOVFitter::CalcAspect(float width, float height) { return width / height; }

float HorizontalFOVFitter::CalcHorizontalFOV(float verticalFOV, float aspect) {
  // The tangent of the half angle scales with the aspect, not the angle itself: 60 degrees at
  // 0.5625 gives 0.577 * 0.5625 = 0.325, which is about 36 degrees.
  return 2.0f * std::atan(std::tan(verticalFOV * 0.5f * kDegToRad) * aspect) * kRadToDeg;
}

float HorizontalFOVFitter::CalcVerticalFOV(float horizontalFOV, float aspect) {
  // The inverse of CalcHorizontalFOV: those 36 degrees on a narrower screen of aspect 0.5 give
  // 0.325 / 0.5 = 0.65, about 66 degrees.
  return 2.0f * std::atan(std::tan(horizontalFOV * 0.5f * kDegToRad) / aspect) * kRadToDeg;
}

void HorizontalFOVFitter::Awake() {
  _camera = gameObjectRef().GetComponent<Camera>();
  if (_camera) _baseFieldOfView = _camera->fieldOfView;
  // Infinity would pass the test for above 0, hence the isfinite checks.
  const bool usable = std::isfinite(_baseAspect.x) && std::isfinite(_baseAspect.y) && _baseAspect.x > 0.0f &&
                      _baseAspect.y > 0.0f;
  if (!usable) {
    Debug::LogError(gameObjectRef().name() +
                    ": HorizontalFOVFitter._baseAspect must be a width and a height above 0 (got " +
                    std::to_string(_baseAspect.x) + " x " + std::to_string(_baseAspect.y) +
                    "); the camera keeps its field of view");
    _isDisable = true;
  }
}

void HorizontalFOVFitter::Update() {
  Camera* camera = _camera.Get();
  if (camera == nullptr) return;
  if (_isDisable) {
    // Also takes back a fitted angle if _isDisable is switched on while running.
    if (camera->fieldOfView != _baseFieldOfView) camera->fieldOfView = _baseFieldOfView;
    return;
  }
  const float horizontal = CalcHorizontalFOV(_baseFieldOfView, _baseAspect.x / _baseAspect.y);
  const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
  camera->fieldOfView = CalcVerticalFOV(horizontal, aspect);
}
