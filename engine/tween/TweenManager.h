// The process-wide list of running top-level tweens. The frame loop calls
// Update once per frame (in the timers-and-tweens phase, after the step
// routines and before LateUpdate) and FixedUpdate once per physics step,
// before the physics world steps; the manager plugs both into the engine's
// frame hooks by itself when the first tween is made (and again after
// Engine::ClearHooks). Engine::Reset kills every tween. Main thread only.
//
// A tween made during a frame is first advanced by the next Update (or, for
// UpdateType::Fixed, FixedUpdate) that begins after it was made: one made in a
// per-frame update is advanced in the same frame by that frame's delta time,
// one made later in the frame (late update, value watches) from the next frame
// on, one made by a tween callback from the next frame on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TweenCore;

class TweenManager {
 public:
  static TweenManager& Instance();

  void Add(std::shared_ptr<TweenCore> tween);
  // deltaTime advances tweens on scaled time, unscaledDeltaTime those made
  // with SetUpdate(true) and delayed calls; seconds.
  void Update(float deltaTime, float unscaledDeltaTime);
  // fixedDeltaTime: seconds of one physics step.
  void FixedUpdate(float fixedDeltaTime);
  // Kills (or completes, then kills) every top-level tween. Returns how many.
  int KillAll(bool complete = false);
  // Top-level tweens that are alive, paused ones included.
  int ActiveCount() const;
  int PlayingCount() const;

  // Hook order in the PhysicsStep phase: rigid-body moves are handed over
  // before the physics world steps (which uses the default order 0).
  static constexpr int kFixedHookOrder = -100;

 private:
  void EnsureFrameHooks();
  void Advance(bool fixed, double scaled, double unscaled);
  void Sweep();

  std::vector<std::shared_ptr<TweenCore>> tweens_;
  std::vector<std::shared_ptr<TweenCore>> added_;
  int depth_ = 0;
  int32_t timersHook_ = 0;
  int32_t fixedHook_ = 0;  // > 0 while advancing; sweeping waits until the outermost pass ends
};
