// Keeps a perspective camera's horizontal view angle at what it is on the
// reference portrait screen (1242 x 2208 pixels) by setting the vertical
// field of view for the screen's aspect every frame: every phone shows the
// same width of the scene, taller screens see more above and below.
//
// Set-up: on the object of the camera. Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/SerializedFields.h"

class Camera;

class HorizontalFOVFitter : public Script {
 public:
  // width / height.
  static float CalcAspect(float width, float height);
  // The horizontal angle (degrees) of a vertical one at an aspect.
  static float CalcHorizontalFOV(float verticalFOV, float aspect);
  // The vertical angle (degrees) of a horizontal one at an aspect.
  static float CalcVerticalFOV(float horizontalFOV, float aspect);

  void Awake() override;
  void Update() override;

  Handle<Camera> _camera;
  bool _isDisable = false;                // true: keep the base field of view
  Vector2 _baseAspect{1242.0f, 2208.0f};  // reference screen, pixels (width, height)
  float _baseFieldOfView = 60.0f;         // vertical, degrees, at the reference aspect

  SCINDRA_FIELDS(HorizontalFOVFitter, _isDisable, _baseAspect)
};
