// A particle emitter simulated on the CPU: a burst when it starts playing
// plus an optional steady rate, particles thrown out of a cone around the
// object's forward axis, falling with gravity, fading over their lifetime.
// The simulation steps every frame after the tweens and before LateUpdate,
// from a seeded random sequence, so headless runs repeat exactly.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

struct Particle {
  Vector3 position;  // world units, world space
  Vector3 velocity;  // world units per second
  Color color;
  float size = 1.0f;
  float age = 0.0f;       // seconds since it was emitted
  float lifetime = 1.0f;  // seconds it lives
};

class ParticleSystem : public Renderer {
 public:
  ParticleSystem() = default;
  ParticleSystem(const ParticleSystem&) = default;

  // Main settings.
  float duration = 1.0f;  // seconds of one emission cycle
  bool loop = false;
  bool playOnAwake = false;
  float startLifetime = 2.0f;  // seconds
  float startSpeed = 5.0f;     // world units per second
  float startSize = 0.1f;      // world units
  Color startColor = Color::white();
  std::vector<Color> palette;    // when not empty, each particle takes one of these instead
  float gravityModifier = 1.0f;  // times the world's gravity (9.81 units/s² down)
  int32_t maxParticles = 1000;
  // Emission.
  int32_t burstCount = 30;    // particles at the start of each cycle
  float rateOverTime = 0.0f;  // particles per second while emitting
  // Shape: a cone around the object's forward (0, 0, 1).
  float coneAngle = 25.0f;  // degrees from the axis
  uint32_t randomSeed = 1;

  void Play();
  // Stops emitting; live particles finish their lives.
  void Stop();
  void Clear();
  void Emit(int32_t count);
  bool isPlaying() const { return playing_ || !particles_.empty(); }
  bool isEmitting() const { return playing_; }
  int32_t particleCount() const { return static_cast<int32_t>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances the simulation; the engine calls it once per frame.
  void Simulate(float deltaSeconds);

  Bounds bounds() const override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float Random01();
  void EmitOne();

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool awoke_ = false;
  float cycleTime_ = 0.0f;
  float rateCarry_ = 0.0f;
  uint32_t rng_ = 0;

  SCINDRA_FIELDS_DERIVED(ParticleSystem, Renderer, duration, loop, playOnAwake, startLifetime, startSpeed,
                         startSize, startColor, palette, gravityModifier, maxParticles, burstCount,
                         rateOverTime, coneAngle, randomSeed)
};
