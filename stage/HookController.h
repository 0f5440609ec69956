// The crane hook. After Init it moves to its working position in one second
// and then swings along x; a tap (HookUp) sends it up through its rigid body,
// and a catch (HookLift) makes the caught prop its child and lifts it.
//
// The rise and the lift start a new 2-second move every frame, each from the
// position of the moment, without stopping the ones already running: the hook
// closes in on its target and slows as it nears it. Both targets are measured
// from the position at the tap.
//
// Set-up: the component sits on the hook object itself (hookTransform is that
// object's transform, hookRigidbody its kinematic rigid body), so that a
// caught prop, made a child of this object, travels with the lift.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweener.h"

class Rigidbody;
class Transform;

class HookController : public Script {
 public:
  enum class HookState { Stay = 0, Lap = 1, Up = 2, Lift = 3 };
  SCINDRA_NESTED_ENUM_NAMES(HookState, Stay, Lap, Up, Lift)

  // Seconds of the move to the working position, and of each rise or lift move.
  static constexpr float kInitDuration = 1.0f;
  static constexpr float kMoveDuration = 2.0f;

  Handle<Transform> hookTransform;
  Handle<Rigidbody> hookRigidbody;
  Vector3 initPosition{0.0f, 0.2f, 4.0f};  // working position, world units
  Vector3 upPosition{0.0f, 6.0f, 0.0f};    // rise, added to the position at the tap
  Vector3 liftPosition{0.0f, 8.0f, 0.0f};  // lift, added to the position at the tap
  float lapWidth = 1.3f;                   // swing amplitude along x, world units
  Vector3 liftStartPosition{0.0f, 0.0f, 0.0f};
  HookState hookState = HookState::Stay;
  float lapSpeed = 1.5f;  // radians of swing phase per second
  float lapTime = 0.0f;   // swing phase, radians

  // Moves to initPosition in one second, then starts the swing. A tap before
  // or during that second is not undone: a hook already rising is not moved
  // to its working position, and the swing starts only if it is still waiting.
  void Init();
  // The rise from the current position (a tap). Ends the move to the working
  // position if it is still running, so the two do not pull against each other.
  void HookUp();
  // Takes the caught prop as a child of this object (keeping its world pose)
  // and starts the lift.
  void HookLift(Handle<Transform> hammerTransform);

  void Update() override;

 private:
  Tweener initMove_;

 public:
  SCINDRA_FIELDS(HookController, hookTransform, hookRigidbody, initPosition, upPosition, liftPosition,
                 lapWidth, liftStartPosition, hookState)
};
