/*
 * The static entry point to gravity, layer rules, casts and stepping, all passed on to
 * PhysicsSystem's world or to LayerMask. A cast checks its arguments, syncs the world with the
 * scene, queries it, then turns shape keys back into collider handles. The shorter overloads
 * funnel into the origin-and-direction ones, so the checks and the sync live in one place for each
 * kind of cast.
 */
#include "engine/physics/Physics.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/LayerMask.h"
#include "engine/log/Checks.h"
#include "engine/math/Finite.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace {

// Returns true when the cast can be made. Only the first problem found is reported, and the finite
// tests come first so that Normalize is not given NaN. An infinite maxDistance passes; an infinite
// radius does not.
bool CheckCast(const char* name, const Vector3& origin, const Vector3& direction, float maxDistance,
               float radius, bool zeroDirectionAllowed = false) {
  const char* problem = nullptr;
  if (!Finite(origin))
    problem = "origin is not finite";
  else if (!Finite(direction))
    problem = "direction is not finite";
  else if (!zeroDirectionAllowed && Vector3::Normalize(direction) == Vector3::zero())
    problem = "direction is zero";
  else if (std::isnan(maxDistance) || maxDistance < 0)
    problem = "maxDistance is NaN or negative";
  else if (!std::isfinite(radius) || radius < 0)
    problem = "radius is not finite or negative";
  // A cast is a query, often of a ray through a pointer: one that cannot be
  // made answers "nothing hit".
  return problem == nullptr || Check::Decline(std::string("Physics.") + name + ": " + problem);
}

std::vector<RaycastHit> ToHits(const std::vector<PhysicsHit>& hits) {
  std::vector<RaycastHit> out;
  out.reserve(hits.size());
  for (const PhysicsHit& h : hits) {
    // A key that no longer leads to a collider is dropped, so the result can be shorter than the
    // input; the order is kept.
    if (Collider* c = ColliderFromShapeKey(h.shape))
      out.emplace_back(Handle<Collider>(c), h.point, h.normal, h.distance);
  }
  return out;
}

}  // namespace

Vector3 Physics::gravity() { return PhysicsSystem::Get().world().Gravity(); }

void Physics::SetGravity(const Vector3& value) {
  Check::Argument(Finite(value), "Physics.gravity must be finite");
  PhysicsSystem::Get().world().SetGravity(value);
}

void Physics::IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore) {
  Check::Index(layer1, 32, "Physics.IgnoreLayerCollision: layer1");
  Check::Index(layer2, 32, "Physics.IgnoreLayerCollision: layer2");
  // The matrix is the project's (LayerMask); the world takes it at its next sync.
  LayerMask::SetLayerCollisionIgnored(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) {
  // Unlike the setter, the query accepts layers outside 0 to 31 and answers that they are ignored.
  if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) return true;
  return LayerMask::IsLayerCollisionIgnored(layer1, layer2);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int32_t layerMask) {
  if (!CheckCast("SphereCastAll", origin, direction, maxDistance, radius, /*zeroDirectionAllowed=*/true))
    return {};
  PhysicsSystem& system = PhysicsSystem::Get();
  // Must precede the query, or colliders moved or enabled since the last sync would be tested in
  // their old state.
  system.Sync();
  // Normalised here as in CheckCast, so both agree on what counts as zero. In this branch
  // maxDistance plays no part.
  if (Vector3::Normalize(direction) == Vector3::zero()) {
    // A sphere that does not move (a tap is a swipe of length 0): what it
    // overlaps where it stands. Any axis serves for a sweep of length 0.
    return ToHits(system.world().SphereCastAll(origin, radius, Vector3(0, 0, 1), 0.0f,
                                               static_cast<uint32_t>(layerMask)));
  }
  return ToHits(
      system.world().SphereCastAll(origin, radius, direction, maxDistance, static_cast<uint32_t>(layerMask)));
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance,
                                               int32_t layerMask) {
  return SphereCastAll(ray.origin(), radius, ray.direction(), maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int32_t layerMask) {
  if (!CheckCast("RaycastAll", origin, direction, maxDistance, 0.0f)) return {};
  PhysicsSystem& system = PhysicsSystem::Get();
  system.Sync();
  // The cast to unsigned keeps the bits, so a mask of -1 selects all 32 layers.
  return ToHits(system.world().RaycastAll(origin, direction, maxDistance, static_cast<uint32_t>(layerMask)));
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo, float maxDistance,
                      int32_t layerMask) {
  // Gathers every hit and keeps the first in the world's order. On a miss, or a declined cast,
  // hitInfo is left untouched.
  std::vector<RaycastHit> hits = RaycastAll(origin, direction, maxDistance, layerMask);
  if (hits.empty()) return false;
  hitInfo = hits.front();
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask) {
  return Raycast(ray.origin(), ray.direction(), hitInfo, maxDistance, layerMask);
}

void Physics::SyncTransforms() { PhysicsSystem::Get().Sync(); }

void Physics::Simulate(float step) {
  // A step of zero is accepted; a NaN fails the finite test.
  Check::Argument(std::isfinite(step) && step >= 0, "Physics.Simulate: step must be finite and not negative",
                  step);
  PhysicsSystem::Get().Simulate(step);
}
