/*
 * Steps particle emitters on the CPU. Enabled systems register handles in one static list, and a
 * frame hook walks it and calls Simulate, which emits first, then moves all particles and drops
 * the expired ones. Emission goes through Emit, which enforces maxParticles, and EmitOne, which
 * draws from the system's own random state.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace {

constexpr float kGravity = 9.81f;  // world units per second², downwards

std::vector<Handle<ParticleSystem>>& Enabled() {
  static std::vector<Handle<ParticleSystem>> systems;
  // The hook is added once, on the first call of Enabled().
  static bool hooked = [] {
    FrameHook hook;
    hook.phase = FramePhase::Timers;
    hook.name = "particles";
    hook.order = 50;  // after the tweens, before the animators
    hook.run = [] {
      // Walks a copy, so a change to the list during the loop cannot invalidate the iteration.
      const std::vector<Handle<ParticleSystem>> now = systems;
      const float dt = Time::deltaTime();
      for (const Handle<ParticleSystem>& s : now)
        if (ParticleSystem* p = s.Get(); p != nullptr && p->isActiveAndEnabled()) p->Simulate(dt);
    };
    hook.reset = [] { systems.clear(); };
    Engine::AddHook(std::move(hook));
    return true;
  }();
  (void)hooked;
  return systems;
}

}  // namespace

void ParticleSystem::OnEnable() {
  Enabled().push_back(Handle<ParticleSystem>(this));
  // playOnAwake counts only at the first enable; enabling again does not restart the emitter.
  if (!awoke_) {
    awoke_ = true;
    if (playOnAwake) Play();
  }
}

void ParticleSystem::OnDisable() {
  const Handle<ParticleSystem> self(this);
  std::erase(Enabled(), self);
}

float ParticleSystem::Random01() {
  // xorshift32: the same sequence on every platform for one seed.
  if (rng_ == 0) rng_ = randomSeed != 0 ? randomSeed : 0x9E3779B9u;
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits divided by 2^24 fit a float exactly, so the result lies in [0, 1) and never
  // reaches 1.
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

// Restarts the cycle and emits the burst at once; live particles stay and the random sequence
// carries on.
void ParticleSystem::Play() {
  playing_ = true;
  cycleTime_ = 0.0f;
  rateCarry_ = 0.0f;
  Emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int32_t count) {
  // Particles over the cap are dropped, not queued for later.
  for (int32_t k = 0; k < count && particleCount() < maxParticles; ++k) EmitOne();
}

void ParticleSystem::EmitOne() {
  const Transform& t = *transform();
  // A direction inside the cone: uniform azimuth, polar angle up to coneAngle.
  const float azimuth = Random01() * 2.0f * Mathf::PI;
  // The angle itself is uniform, so directions crowd towards the axis.
  const float polar = Random01() * coneAngle * Mathf::Deg2Rad;
  const Vector3 local{std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                      std::cos(polar)};
  Particle p;
  p.position = t.position();
  p.velocity = t.rotation() * local * startSpeed;
  // With 4 colours a draw of 0.6 gives 2.4, so entry 2. An empty palette makes no draw, which
  // shifts the random sequence.
  p.color =
      palette.empty()
          ? startColor
          : palette[static_cast<size_t>(Random01() * static_cast<float>(palette.size())) % palette.size()];
  p.size = startSize;
  p.lifetime = startLifetime;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float deltaSeconds) {
  if (playing_) {
    cycleTime_ += deltaSeconds;
    rateCarry_ += rateOverTime * deltaSeconds;
    // Only whole particles are emitted and the fraction is carried: at 10 per second and 0.25 s
    // steps, 2.5 emits 2 and keeps 0.5, then 3.0 emits 3.
    const int32_t steady = static_cast<int32_t>(rateCarry_);
    rateCarry_ -= static_cast<float>(steady);
    Emit(steady);
    if (cycleTime_ >= duration) {
      if (loop) {
        // Keeps the overshoot so cycles do not drift: 1.1 s into a 1 s cycle restarts at 0.1.
        cycleTime_ -= duration;
        Emit(burstCount);
      } else {
        playing_ = false;
      }
    }
  }
  const Vector3 gravity{0, -kGravity * gravityModifier, 0};
  for (Particle& p : particles_) {
    p.age += deltaSeconds;
    p.velocity += gravity * deltaSeconds;
    p.position += p.velocity * deltaSeconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return Bounds(transform()->position(), Vector3::zero());
  Vector3 lo = particles_.front().position, hi = lo;
  for (const Particle& p : particles_) {
    lo = Vector3::Min(lo, p.position);
    hi = Vector3::Max(hi, p.position);
  }
  Bounds b;
  b.SetMinMax(lo, hi);
  return b;
}
