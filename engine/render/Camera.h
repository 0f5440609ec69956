// A camera: a perspective (or orthographic) view from its object's position
// and rotation, drawing the layers of its culling mask. Cameras draw in
// ascending `depth`; the main camera is the first enabled camera whose object
// is tagged "MainCamera".
//
// Screen points are in pixels with the origin at the bottom left, as the
// engine's input reports them; the z of a screen point is a distance in world
// units in front of the camera.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"

class Camera : public Behaviour {
 public:
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };
  SCINDRA_NESTED_ENUM_NAMES(ClearFlags, Skybox, SolidColor, Depth, Nothing)

  float fieldOfView = 60.0f;     // vertical, degrees
  float nearClipPlane = 0.3f;    // world units
  float farClipPlane = 1000.0f;  // world units
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height, world units
  int32_t cullingMask = -1;       // one bit per layer; -1 draws everything
  float depth = 0.0f;
  ClearFlags clearFlags = ClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  // Width / height; follows the screen unless set.
  float aspect() const;
  void SetAspect(float value) { aspect_ = value; }
  void ResetAspect() { aspect_ = 0.0f; }

  int32_t pixelWidth() const;
  int32_t pixelHeight() const;

  // World to the camera's view space (OpenGL convention: the view looks down -z).
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  // The world point at `screen` (x, y in pixels, z a distance in world units
  // in front of the camera), and back.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Ray ScreenPointToRay(const Vector3& screen) const;

  // The first enabled camera tagged "MainCamera", or an empty handle.
  static Handle<Camera> main();
  // Enabled cameras in drawing order (ascending depth, then creation order).
  static std::vector<Handle<Camera>> allCameras();

  void OnEnable() override;
  void OnDisable() override;

 private:
  float aspect_ = 0.0f;  // 0: the screen's

  SCINDRA_FIELDS(Camera, fieldOfView, nearClipPlane, farClipPlane, orthographic, orthographicSize,
                 cullingMask, depth, clearFlags, backgroundColor)
};
