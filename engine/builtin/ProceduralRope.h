// A scene set-up aid: builds a rope from a few numbers when its object is
// created, so that a scene file need not list every bone, joint and weight.
//
// In Awake, on the object that carries it (the rope's root):
//   - boneCount bone objects in a nested chain, named bonePrefix + index
//     ("Bone0" child of the root, "Bone1" child of "Bone0", ...), evenly spaced
//     from the root's origin to `length` world units along the root's +y
//     (rotate the root to aim the rope: [180, 0, 0] makes it hang down);
//   - the tube mesh of ProceduralMesh::Rope (radius, radialSegments,
//     lengthSegments, capped), with bind poses taken from the bones' rest poses,
//     on a SkinnedMeshRenderer (bones, rootBone = the first bone, `material`
//     as its first material when set) carried by `meshObject` when the scene
//     names one (usually a child at the rope's origin, so that a CutterTarget
//     can reference it) or else by a new child named meshObjectName;
//   - with addPhysics: on every bone a Rigidbody (mass kilograms, drag,
//     angularDrag), a CapsuleCollider along the rope covering the bone's stretch
//     of tube (radius colliderRadius, the tube's when none) and a
//     CharacterJoint at the bone's origin (twist about jointAxis, swingAxis,
//     the four limits in degrees) connected to the previous bone's body; the
//     first bone's joint connects to anchorBody, or with none holds the rope to
//     the world where it starts;
//   - then on every bone, in order, the registered component types named in
//     boneComponents (a game's "RopeBoneController", say).
// The bones, meshes and components are made as one creation batch: their
// Awake and OnEnable run when the whole rope exists, before this Awake returns.
//
// Order matters: put ProceduralRope FIRST on its object. Components after it
// on the same object (a rope controller collecting its bones, a cut target)
// then find the finished rope in their own Awake; components before it do not.
//
// A bad setting (a count below its minimum, a size that is not finite and
// positive, an unknown component type) is an error in the log naming the
// object and the field, and nothing is built. Counts are bounded (boneCount
// at most ProceduralMesh::kMaxRopeBones, the segment counts at most
// ProceduralMesh::kMaxSegments, the tube at most kMaxVertices vertices); a
// scene file that exceeds a bound is refused when it is checked, naming the
// file, the object and the field, before anything is made. A clone of a built rope
// (Instantiate) copies the built objects and does not build again.
//
// From code: add it inside a CreationBatch and set the fields before the batch
// commits (AddComponent outside a batch runs Awake at once, with the defaults).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/physics/SoftJointLimit.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/scene/FieldCodec.h"

class Material;
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;

class ProceduralRope final : public Component {
 public:
  ProceduralRope() = default;
  ProceduralRope(const ProceduralRope&) = default;
  ProceduralRope& operator=(const ProceduralRope&) = delete;

  // The tube.
  int32_t boneCount = 12;       // >= 1
  float length = 6.0f;          // world units, first bone to last
  float radius = 0.05f;         // world units
  int32_t radialSegments = 16;  // >= 3
  int32_t lengthSegments = 62;  // >= 1
  bool capped = true;

  // The objects.
  std::string bonePrefix = "Bone";
  std::string meshObjectName = "RopeMesh";
  Handle<GameObject> meshObject;  // none: a child named meshObjectName is made
  std::shared_ptr<Material> material;

  // The physics bones.
  bool addPhysics = false;
  float mass = 0.1f;                    // kilograms per bone, > 0
  float drag = 0.0f;                    // 1/seconds, >= 0
  float angularDrag = 0.05f;            // >= 0
  std::optional<float> colliderRadius;  // world units, > 0; none: `radius`
  Handle<Rigidbody> anchorBody;         // what the first bone hangs from
  Vector3 jointAxis{0, 1, 0};           // twist axis, along the rope
  Vector3 swingAxis{1, 0, 0};
  SoftJointLimit lowTwistLimit{-20.0f};  // degrees
  SoftJointLimit highTwistLimit{20.0f};
  SoftJointLimit swing1Limit{40.0f};
  SoftJointLimit swing2Limit{40.0f};

  // Registered component type names added to every bone after its physics.
  std::vector<std::string> boneComponents;

  // After Awake: the bones in chain order (empty before, or when the set-up was refused).
  const std::vector<Handle<Transform>>& bones() const { return bones_; }
  Handle<SkinnedMeshRenderer> skinnedRenderer() const { return renderer_; }
  bool isBuilt() const { return built_; }

  void Awake() override;
  void RemapHandles(const HandleRemap& remap) override;

  // The scene loader's check of the counts in a scene file's fields
  // (Scindra::Serialization::FieldError naming the field).
  static void CheckFieldValues(const Scindra::Serialization::Json& fields);

 private:
  // The first problem of the settings, or "" when they are sound.
  std::string CheckSettings() const;
  void Build();

  std::vector<Handle<Transform>> bones_;
  Handle<SkinnedMeshRenderer> renderer_;
  bool built_ = false;

  SCINDRA_FIELDS(ProceduralRope, boneCount, length, radius, radialSegments, lengthSegments, capped,
                 bonePrefix, meshObjectName, meshObject, material, addPhysics, mass, drag, angularDrag,
                 colliderRadius, anchorBody, jointAxis, swingAxis, lowTwistLimit, highTwistLimit, swing1Limit,
                 swing2Limit, boneComponents)
};
