// The walker of stage 2: walks from its first frame along walkVector (world
// space) and turns its figure about z as the player drags, one degree per
// pixel of horizontal drag (a drag to the right turns it clockwise).
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"

class Transform;

class Stage2PlayerController : public Script {
 public:
  enum class PlayerState { Stay = 0, Walk = 1, Clear = 2, Failed = 3 };
  SCINDRA_NESTED_ENUM_NAMES(PlayerState, Stay, Walk, Clear, Failed)

  PlayerState playerState = PlayerState::Stay;
  Handle<Transform> playerTransform;
  float walkSpeed = 0.0f;  // world units a second along walkVector
  Vector3 walkVector;

  // Adds beforePoint.x - dragPoint.x degrees (pixels) to the z Euler angle of
  // playerTransform, keeping x and y.
  void RotatePlayer(Vector2 beforePoint, Vector2 dragPoint);

  void Start() override;
  void Update() override;

  SCINDRA_FIELDS(Stage2PlayerController, playerState, playerTransform, walkSpeed, walkVector)
};
