// The UI camera: it draws the confetti layer and nothing else, and plays the
// two confetti bursts of the Clear screen.
//
// Once when created it registers itself as UICameraController::i. On its
// first frame its culling mask becomes the "Confetti" layer alone, and each
// emitter with its direct children moves to that layer (grandchildren keep
// theirs). A project without the layer acts on bit 31, as the shift count is
// the layer number taken modulo 32. Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class Camera;
class ParticleSystem;

class UICameraController : public Script {
 public:
  // Left and right bursts; either may be absent.
  Handle<ParticleSystem> confettiL;
  Handle<ParticleSystem> confettiR;
  // The UI camera (never tagged MainCamera).
  Handle<Camera> cam;

  // The live instance; empty once it is destroyed.
  static inline Handle<UICameraController> i;

  void Awake() override;
  void Start() override;

  // Shows the emitters, then starts the left burst and the right one.
  void PlayConfetti();
  // Each emitter that exists is active exactly when `show` is true and the
  // debug setting hideConfetti is off.
  void ShowConfetti(bool show);

  // The culling-mask bit of a layer number: 1 shifted by the layer modulo 32
  // (so the -1 of a missing layer gives bit 31, never an undefined shift).
  static int32_t LayerBit(int32_t layer);

  SCINDRA_FIELDS(UICameraController, confettiL, confettiR, cam)
};
