// Keeps its object (a camera) exactly at `offset` from a target, world space,
// late in every frame, so a target moved in any per-frame handler is followed
// in that same frame. The rotation is left alone.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"

class Transform;

class CameraMoveController : public Script {
 public:
  enum class CameraMoveState { Stay = 0, Follow = 1 };
  SCINDRA_NESTED_ENUM_NAMES(CameraMoveState, Stay, Follow)

  CameraMoveState cameraMoveState = CameraMoveState::Stay;
  Handle<Transform> targetTransform;
  Vector3 offset;

  void Start() override;
  void LateUpdate() override;

  SCINDRA_FIELDS(CameraMoveController, targetTransform, offset)
};
