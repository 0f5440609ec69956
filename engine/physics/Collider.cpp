/*
 * Gives colliders their place in the physics world and their geometry. The base class registers
 * with PhysicsSystem on Awake and OnEnable, detaches on OnDisable and unregisters on OnDestroy,
 * with the destructor as a fallback. Concrete colliders answer bounds() from their current
 * transform, in world space, and MakeShape from a centre, rotation and scale passed in by the
 * caller. Spheres and capsules use one scale rule in both, so the two must change together. A box
 * may first take its size from a mesh, and does so before it registers.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/CreationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Checks.h"
#include "engine/math/Finite.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace {

bool FiniteNonNegative(const Vector3& v) { return Finite(v) && v.x >= 0 && v.y >= 0 && v.z >= 0; }
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// The mesh an object shows: its mesh filter's, else its skinned renderer's
// (the unposed mesh), in the object's local space.
std::optional<Bounds> ShownMeshBounds(const GameObject& go) {
  // A filter without a mesh does not end the search: the skinned renderer is still tried.
  if (Handle<MeshFilter> filter = go.GetComponent<MeshFilter>()) {
    if (std::shared_ptr<Mesh> mesh = filter->sharedMesh()) return mesh->bounds();
  }
  if (Handle<SkinnedMeshRenderer> skinned = go.GetComponent<SkinnedMeshRenderer>()) {
    if (std::shared_ptr<Mesh> mesh = skinned->sharedMesh()) return mesh->bounds();
  }
  return std::nullopt;
}

// The function-local static is built on first use, so a source can be set at any point of
// start-up.
BoxCollider::MeshBoundsSource& MeshBounds() {
  static BoxCollider::MeshBoundsSource source = ShownMeshBounds;
  return source;
}

}  // namespace

// --- Collider ---------------------------------------------------------------

Collider::Collider() = default;

// The registration state and the static body stay at their defaults: they belong to the original,
// and the copy registers for itself.
Collider::Collider(const Collider& other) : Behaviour(other), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
  // Alive() is asked first because Get() must not be used once the system has gone at shutdown.
  if (registered_ && PhysicsSystem::Alive()) PhysicsSystem::Get().Unregister(*this, false);
}

Handle<Rigidbody> Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

uint64_t Collider::shapeKey() const {
  const ObjectId id = objectId();
  // Generation in the high half, index in the low: generation 3, index 5 gives 0x0000000300000005.
  // An index used again under a new generation thus gets a different key. The widening must come
  // before the shift, which would not fit in 32 bits.
  return (uint64_t{id.generation} << 32) | id.index;
}

void Collider::Awake() { PhysicsSystem::Get().Register(*this); }

void Collider::OnEnable() {
  // Joins the world at the next step or cast (a scene load enables many at once).
  live_ = true;
  // Awake has registered already, so Register must accept a collider it knows.
  PhysicsSystem::Get().Register(*this);
}

void Collider::OnDisable() {
  live_ = false;
  PhysicsSystem::Get().DetachCollider(*this);  // out of the world at once
}

void Collider::OnDestroy() {
  live_ = false;
  if (PhysicsSystem::Alive()) PhysicsSystem::Get().Unregister(*this);
}

// --- BoxCollider ------------------------------------------------------------

BoxCollider::BoxCollider() : fitToMesh_(!CreationBatch::IsOpen()) {}

// A clone keeps the original's box.
BoxCollider::BoxCollider(const BoxCollider& other)
    : Collider(other), size_(other.size_), center_(other.center_), fitToMesh_(false) {}

void BoxCollider::SetSize(const Vector3& value) {
  Check::Argument(FiniteNonNegative(value), "BoxCollider.size must be finite and not negative");
  // A size set by hand wins over the mesh, even if it equals the default, so Awake must not
  // replace it.
  fitToMesh_ = false;
  size_ = value;
}

void BoxCollider::SetCenter(const Vector3& value) {
  Check::Argument(Finite(value), "BoxCollider.center must be finite");
  fitToMesh_ = false;
  center_ = value;
}

void BoxCollider::SetMeshBoundsSource(MeshBoundsSource source) {
  MeshBounds() = source ? std::move(source) : MeshBoundsSource(ShownMeshBounds);
}

void BoxCollider::Awake() {
  // The fit runs before Collider::Awake, so the box is registered with its final size. Without a
  // mesh the current size and center stay.
  if (fitToMesh_ && MeshBounds()) {
    if (std::optional<Bounds> b = MeshBounds()(gameObjectRef())) {
      center_ = b->center;
      size_ = Abs(b->size());
    }
  }
  // Cleared whether or not a mesh was found: a mesh assigned later does not resize the box.
  fitToMesh_ = false;
  Collider::Awake();
}

Bounds BoxCollider::bounds() const {
  const Transform& t = gameObjectRef().transformRef();
  const Vector3 e = size_ * 0.5f;
  // Starts from the all-negative corner with zero size, so the world origin is not drawn into the
  // box. Bits 0, 1 and 2 of i then pick the sign on x, y and z for the other seven: i = 5 is (+x,
  // -y, +z). All corners are needed because rotation can make any of them the outermost.
  Bounds out(t.TransformPoint(center_ - e), Vector3::zero());
  for (int i = 1; i < 8; ++i) {
    const Vector3 corner{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z};
    out.Encapsulate(t.TransformPoint(center_ + corner));
  }
  return out;
}

PhysicsShapeDef BoxCollider::MakeShape(const Vector3& centerInFrame, const Quaternion& rotationInFrame,
                                       const Vector3& scale) const {
  PhysicsShapeDef s;
  s.type = PhysicsShapeDef::Type::Box;
  s.center = centerInFrame;
  s.rotation = rotationInFrame;
  // Mirroring scales give negative products, hence Abs: size (2, 1, 1) under scale (-3, 1, 1) has
  // half extents (3, 0.5, 0.5).
  s.halfExtents = Abs(Vector3::Scale(size_, scale)) * 0.5f;
  return s;
}

// --- SphereCollider ---------------------------------------------------------

void SphereCollider::SetRadius(float value) {
  Check::Argument(std::isfinite(value) && value >= 0, "SphereCollider.radius must be finite and not negative",
                  value);
  radius_ = value;
}

void SphereCollider::SetCenter(const Vector3& value) {
  Check::Argument(Finite(value), "SphereCollider.center must be finite");
  center_ = value;
}

Bounds SphereCollider::bounds() const {
  const Transform& t = gameObjectRef().transformRef();
  const Vector3 s = Abs(t.lossyScale());
  // The largest axis decides, so the shape stays a sphere under uneven scale: radius 0.5 under (1,
  // -3, 2) becomes 1.5, and the box is 3 wide.
  const float r = radius_ * std::max({s.x, s.y, s.z});
  return Bounds(t.TransformPoint(center_), Vector3(r, r, r) * 2.0f);
}

PhysicsShapeDef SphereCollider::MakeShape(const Vector3& centerInFrame, const Quaternion& rotationInFrame,
                                          const Vector3& scale) const {
  PhysicsShapeDef s;
  s.type = PhysicsShapeDef::Type::Sphere;
  s.center = centerInFrame;
  s.rotation = rotationInFrame;
  const Vector3 a = Abs(scale);
  s.radius = radius_ * std::max({a.x, a.y, a.z});
  return s;
}

// --- CapsuleCollider ----------------------------------------------------------

void CapsuleCollider::SetRadius(float value) {
  Check::Argument(std::isfinite(value) && value >= 0,
                  "CapsuleCollider.radius must be finite and not negative", value);
  radius_ = value;
}

void CapsuleCollider::SetHeight(float value) {
  Check::Argument(std::isfinite(value) && value >= 0,
                  "CapsuleCollider.height must be finite and not negative", value);
  height_ = value;
}

void CapsuleCollider::SetDirection(int32_t value) {
  Check::Argument(value >= 0 && value <= 2, "CapsuleCollider.direction must be 0 (x), 1 (y) or 2 (z)", value);
  direction_ = value;
}

void CapsuleCollider::SetCenter(const Vector3& value) {
  Check::Argument(Finite(value), "CapsuleCollider.center must be finite");
  center_ = value;
}

namespace {

// Radius and end-to-end height of a capsule under a scale (absolute values).
std::pair<float, float> ScaledCapsule(float radius, float height, int32_t direction, const Vector3& scale) {
  const Vector3 a = Abs(scale);
  // SetDirection admits only 0 to 2; the clamp keeps the indexing in range for a value that
  // arrived another way.
  const int axis = std::clamp(direction, 0, 2);
  const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
  const float r = radius * across;
  // The height never falls below the two caps. Radius 0.5, height 2 along y: scale (2, 3, 1) gives
  // radius 1, height 6; scale (4, 1, 1) gives radius 2 and height 4, a plain sphere.
  return {r, std::max(height * a[axis], 2.0f * r)};
}

}  // namespace

Bounds CapsuleCollider::bounds() const {
  const Transform& t = gameObjectRef().transformRef();
  const auto [r, h] = ScaledCapsule(radius_, height_, direction_, t.lossyScale());
  Vector3 axis;
  axis[std::clamp(direction_, 0, 2)] = 1.0f;
  const Vector3 c = t.TransformPoint(center_);
  // From the centre to one cap's centre, never negative thanks to the minimum height. Only the
  // rotation is applied, since h and r are scaled already. With r = 1 and h = 6 the caps sit 2
  // away, and their boxes reach 3, half the height.
  const Vector3 half = t.rotation() * axis * (h * 0.5f - r);
  Bounds out(c + half, Vector3(r, r, r) * 2.0f);
  out.Encapsulate(Bounds(c - half, Vector3(r, r, r) * 2.0f));
  return out;
}

PhysicsShapeDef CapsuleCollider::MakeShape(const Vector3& centerInFrame, const Quaternion& rotationInFrame,
                                           const Vector3& scale) const {
  PhysicsShapeDef s;
  s.type = PhysicsShapeDef::Type::Capsule;
  s.center = centerInFrame;
  s.rotation = rotationInFrame;
  const auto [r, h] = ScaledCapsule(radius_, height_, direction_, scale);
  s.radius = r;
  s.height = h;
  s.direction = std::clamp(direction_, 0, 2);
  return s;
}
