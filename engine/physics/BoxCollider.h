// A box collider: `size` (full edge lengths) around `center`, both in the
// object's local space (the transform's scale applies).
//
// Added at run time to an object that shows a mesh (a MeshFilter's or a
// SkinnedMeshRenderer's shared mesh), the box fits that mesh's local bounds,
// as engines do; not when loaded with a scene or cloned, and not once size or
// center were set.
//
// Main thread only.
#pragma once

#include <functional>
#include <optional>

#include "engine/physics/Collider.h"

class GameObject;

class BoxCollider final : public Collider {
 public:
  BoxCollider();
  BoxCollider(const BoxCollider& other);
  BoxCollider& operator=(const BoxCollider&) = delete;

  Vector3 size() const { return size_; }
  void SetSize(const Vector3& value);  // each component finite and >= 0
  Vector3 center() const { return center_; }
  void SetCenter(const Vector3& value);

  Bounds bounds() const override;
  void Awake() override;

  // Where the fit finds the local-space bounds of the mesh an object shows, or
  // none. Replaceable for tools; an empty function restores the default.
  using MeshBoundsSource = std::function<std::optional<Bounds>(const GameObject&)>;
  static void SetMeshBoundsSource(MeshBoundsSource source);

  PhysicsShapeDef MakeShape(const Vector3& centerInFrame, const Quaternion& rotationInFrame,
                            const Vector3& scale) const override;
  Vector3 shapeCenter() const override { return center_; }

 private:
  Vector3 size_{1, 1, 1};
  Vector3 center_;
  // Made by AddComponent at run time (not loaded, not cloned) and not yet sized by hand.
  bool fitToMesh_ = true;

  SCINDRA_FIELDS_DERIVED(BoxCollider, Collider, size_, center_)
};
