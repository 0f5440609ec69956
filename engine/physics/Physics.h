// The physics scene: gravity, layer rules and casts. The world steps in the
// PhysicsStep phase of every fixed step (0.02 s) of the frame: it syncs moved
// transforms and changed colliders, steps once, writes dynamic bodies back to
// their transforms, then calls OnTriggerEnter / OnCollisionEnter on the
// behaviours of both objects of every contact that began in that step (each
// pair once per begin, A's object then B's; also on the attached body's object
// when it is another one), then OnTriggerExit / OnCollisionExit for contacts
// that ended. A collider that is disabled or destroyed gets no exit.
//
// Casts see the scene as it is when they are called (transforms and
// colliders changed since the last step are synced first), hit triggers, and
// skip the "Ignore Raycast" layer by default.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

class Physics {
 public:
  static constexpr int32_t IgnoreRaycastLayer = 1 << 2;
  static constexpr int32_t DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int32_t AllLayers = ~0;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static Vector3 gravity();                      // (0, -9.81, 0) by default, units/second²
  static void SetGravity(const Vector3& value);  // not finite: std::invalid_argument

  // Layers (0 ... 31; others throw std::out_of_range) whose colliders neither
  // touch nor report each other.
  static void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2);

  // Every collider the sphere touches when moved from origin along direction
  // over maxDistance, sorted by distance. Colliders that the sphere overlaps at
  // the origin come first, at distance 0, with their closest point. A zero
  // direction is a sphere that does not move: the colliders it overlaps at
  // the origin, at distance 0 (a tap is a swipe of length 0). NaN, or a
  // negative radius or distance, log an error and give none (a cast that
  // cannot be made hits nothing).
  static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance = kInfinity,
                                               int32_t layerMask = DefaultRaycastLayers);
  static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = kInfinity,
                                               int32_t layerMask = DefaultRaycastLayers);
  // The nearest collider along the ray.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                      float maxDistance = kInfinity, int32_t layerMask = DefaultRaycastLayers);
  static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance = kInfinity,
                      int32_t layerMask = DefaultRaycastLayers);
  static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance = kInfinity,
                                            int32_t layerMask = DefaultRaycastLayers);

  // Brings the world up to date with moved transforms and changed colliders.
  static void SyncTransforms();
  // One physics step of `step` seconds, as the frame runs it (for tools and tests).
  static void Simulate(float step);
};
