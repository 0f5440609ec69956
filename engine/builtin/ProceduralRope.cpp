/*
 * Builds a rope at run time: a chain of bones below this object, a skinned tube mesh that follows
 * them and, with addPhysics, a body, capsule and joint on each bone. Awake runs CheckSettings and
 * then Build inside a CreationBatch, so that a failed build can be undone as a whole.
 * CheckFieldValues tests the counts straight from serialized fields, and both checks share
 * CountProblem for the upper bounds. Build fills bones_ and renderer_, and built_ keeps a clone of
 * a built rope from building again.
 */
#include "engine/builtin/ProceduralRope.h"

#include <cmath>
#include <exception>

#include "engine/core/BoneChain.h"
#include "engine/core/CreationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/math/Finite.h"
#include "engine/mesh/ProceduralMesh.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace {

// Infinity would pass v > 0 alone, so isfinite is needed beside it.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }
bool NonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }
bool Finite(const SoftJointLimit& l) {
  return std::isfinite(l.limit) && std::isfinite(l.bounciness) && std::isfinite(l.contactDistance);
}

}  // namespace

namespace {

// The first bound a count breaks, or "".
std::string CountProblem(int64_t boneCount, int64_t radialSegments, int64_t lengthSegments, bool capped) {
  // The counts arrive as int64_t, so a JSON value beyond the int32_t range is compared as written,
  // not narrowed first.
  if (boneCount > ProceduralMesh::kMaxRopeBones)
    return "boneCount must be at most " + std::to_string(ProceduralMesh::kMaxRopeBones) + ", got " +
           std::to_string(boneCount);
  if (radialSegments > ProceduralMesh::kMaxSegments)
    return "radialSegments must be at most " + std::to_string(ProceduralMesh::kMaxSegments) + ", got " +
           std::to_string(radialSegments);
  if (lengthSegments > ProceduralMesh::kMaxSegments)
    return "lengthSegments must be at most " + std::to_string(ProceduralMesh::kMaxSegments) + ", got " +
           std::to_string(lengthSegments);
  // Rings times columns, plus two caps. 62 length and 16 radial segments give 63 * 17 = 1071
  // vertices, and capping adds 2 * 18 = 36, which makes 1107.
  const int64_t vertices =
      (lengthSegments + 1) * (radialSegments + 1) + (capped ? 2 * (radialSegments + 2) : 0);
  // Counts below their minimum skip this test, as the total would mean nothing for them;
  // CheckSettings reports them.
  if (radialSegments >= 3 && lengthSegments >= 1 && vertices > ProceduralMesh::kMaxVertices)
    return "the tube would have " + std::to_string(vertices) + " vertices, more than " +
           std::to_string(ProceduralMesh::kMaxVertices) + " (fewer radialSegments or lengthSegments)";
  return "";
}

}  // namespace

void ProceduralRope::CheckFieldValues(const Scindra::Serialization::Json& fields) {
  // Absent fields, and those of another type, count as the component's defaults, so that the
  // vertex total can still be worked out.
  const ProceduralRope defaults;
  auto count = [&](const char* name, int64_t fallback) -> int64_t {
    const auto it = fields.find(name);
    return it != fields.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
  };
  const int64_t bones = count("boneCount", defaults.boneCount);
  const int64_t radial = count("radialSegments", defaults.radialSegments);
  const int64_t rings = count("lengthSegments", defaults.lengthSegments);
  const auto capped = fields.find("capped");
  const std::string problem =
      CountProblem(bones, radial, rings,
                   capped != fields.end() && capped->is_boolean() ? capped->get<bool>() : defaults.capped);
  if (problem.empty()) return;
  // The message starts with the field's name: that is the path.
  const std::string field =
      problem.rfind("the tube", 0) == 0 ? "lengthSegments" : problem.substr(0, problem.find(' '));
  throw Scindra::Serialization::FieldError{field, problem};
}

// Returns the first problem found, or an empty string when Build may run. Physics settings are
// looked at only with addPhysics on, so a bad mass doesn't stop a rope that has no bodies.
std::string ProceduralRope::CheckSettings() const {
  if (boneCount < 1) return "boneCount must be at least 1, got " + std::to_string(boneCount);
  if (std::string problem = CountProblem(boneCount, radialSegments, lengthSegments, capped); !problem.empty())
    return problem;
  if (!Positive(length)) return "length must be finite and positive";
  if (!Positive(radius)) return "radius must be finite and positive";
  if (radialSegments < 3) return "radialSegments must be at least 3, got " + std::to_string(radialSegments);
  if (lengthSegments < 1) return "lengthSegments must be at least 1, got " + std::to_string(lengthSegments);
  // The name matters only when Build has to create the mesh object itself.
  if (!meshObject && meshObjectName.empty()) return "meshObjectName is empty and no meshObject is given";
  if (addPhysics) {
    if (!Positive(mass)) return "mass must be finite and positive";
    if (!NonNegative(drag)) return "drag must be finite and not negative";
    if (!NonNegative(angularDrag)) return "angularDrag must be finite and not negative";
    if (colliderRadius && !Positive(*colliderRadius)) return "colliderRadius must be finite and positive";
    if (!Finite(jointAxis) || jointAxis.sqrMagnitude() == 0.0f)
      return "jointAxis must be a finite, non-zero vector";
    if (!Finite(swingAxis) || swingAxis.sqrMagnitude() == 0.0f)
      return "swingAxis must be a finite, non-zero vector";
    const SoftJointLimit* limits[] = {&lowTwistLimit, &highTwistLimit, &swing1Limit, &swing2Limit};
    const char* names[] = {"lowTwistLimit", "highTwistLimit", "swing1Limit", "swing2Limit"};
    for (size_t i = 0; i < 4; ++i)
      if (!Finite(*limits[i])) return std::string(names[i]) + " must be finite";
  }
  for (size_t i = 0; i < boneComponents.size(); ++i) {
    // Build calls add on the result of Find without a null test and depends on this check.
    if (ComponentRegistry::Find(boneComponents[i]) == nullptr) {
      return "boneComponents[" + std::to_string(i) + "]: \"" + boneComponents[i] +
             "\" is not a registered component type";
    }
  }
  return "";
}

void ProceduralRope::Awake() {
  // A clone of a built rope carries copies of everything already.
  if (built_) return;
  const std::string problem = CheckSettings();
  if (!problem.empty()) {
    Debug::LogError("ProceduralRope on '" + gameObject()->name() + "': " + problem + "; no rope was built");
    return;
  }
  // The whole rope is one batch: its components wake together once it is complete,
  // and a failure part-way removes every object made so far.
  CreationBatch batch;
  try {
    Build();
  } catch (const std::exception& e) {
    // Build may have set these handles before it failed, and after Cancel they would refer to
    // removed objects. built_ is still false here.
    batch.Cancel();
    bones_.clear();
    renderer_ = {};
    Debug::LogError("ProceduralRope on '" + gameObject()->name() + "': building failed: " + e.what());
    return;
  }
  // Set before Commit, so the rope already counts as built while its components wake.
  built_ = true;
  batch.Commit();
}

void ProceduralRope::Build() {
  RopeTubeDef def;
  def.length = length;
  def.radius = radius;
  def.boneCount = boneCount;
  def.radialSegments = radialSegments;
  def.lengthSegments = lengthSegments;
  def.capped = capped;
  RopeTube tube = ProceduralMesh::Rope(def);
  tube.mesh->name = gameObject()->name();

  GameObject& root = *gameObject();
  BoneChainDef chain;
  chain.namePrefix = bonePrefix;
  chain.layer = root.layer();
  bones_ = CreateBoneChain(transform(), tube.boneLocalPositions, chain);

  Handle<GameObject> holder = meshObject;
  // A given mesh object is used where it stands. A new one is parented before its matrix is read
  // below, or the bind poses would miss that move.
  if (!holder) {
    holder = GameObject::Create(meshObjectName);
    holder->SetLayer(root.layer());
    holder->transform()->SetParent(transform(), false);
  }
  // Bind poses from the poses as they are now (the rest pose): bone i's
  // world-to-local after the mesh object's local-to-world, so that the
  // unmoved bones show the tube exactly as built.
  const Matrix4x4 meshToWorld = holder->transform()->localToWorldMatrix();
  std::vector<Matrix4x4> bindposes;
  bindposes.reserve(bones_.size());
  // Takes a vertex from mesh space to world space and on into the bone's space. Multiplied by the
  // unmoved bone's own local-to-world matrix, this leaves meshToWorld, the plain placement of the
  // mesh object.
  for (const Handle<Transform>& b : bones_) bindposes.push_back(b->worldToLocalMatrix() * meshToWorld);
  tube.mesh->SetBindposes(std::move(bindposes));

  // A given mesh object may already have a renderer, which is then reused; without a material set
  // here, it keeps its own.
  renderer_ = holder->GetComponent<SkinnedMeshRenderer>();
  if (!renderer_) renderer_ = holder->AddComponent<SkinnedMeshRenderer>();
  renderer_->SetSharedMesh(tube.mesh);
  renderer_->SetBones(bones_);
  // front() needs at least one bone, which CheckSettings has made sure of.
  renderer_->SetRootBone(bones_.front());
  if (material) renderer_->SetSharedMaterial(material);

  if (addPhysics) {
    // There is one gap fewer than there are bones: length 6 with 12 bones gives 6 / 11, about
    // 0.545. A single bone has no gap, and the test avoids dividing by 0.
    const float spacing = boneCount > 1 ? length / static_cast<float>(boneCount - 1) : 0.0f;
    const float capsuleRadius = colliderRadius.value_or(radius);
    Handle<Rigidbody> previous = anchorBody;
    for (int32_t i = 0; i < boneCount; ++i) {
      GameObject& bone = *bones_[static_cast<size_t>(i)]->gameObject();
      Handle<Rigidbody> body = bone.AddComponent<Rigidbody>();
      body->SetMass(mass);
      body->SetDrag(drag);
      body->SetAngularDrag(angularDrag);

      // Each bone covers the stretch of tube up to the next bone; the last one
      // (at the rope's end) only its own end, a single bone the whole tube.
      const float stretch = i + 1 < boneCount ? spacing : (boneCount == 1 ? length : 0.0f);
      Handle<CapsuleCollider> capsule = bone.AddComponent<CapsuleCollider>();
      capsule->SetDirection(1);
      capsule->SetRadius(capsuleRadius);
      // With spacing 0.545 and radius 0.05 the height is 0.645 and the centre lies at y = 0.273.
      // The last bone gets height 0.1 and centre 0; a single bone on a rope of length 6 gets 6.1
      // and centre 3.
      capsule->SetHeight(stretch + 2.0f * capsuleRadius);
      capsule->SetCenter({0, stretch * 0.5f, 0});

      Handle<CharacterJoint> joint = bone.AddComponent<CharacterJoint>();
      joint->SetAxis(jointAxis);
      joint->SetSwingAxis(swingAxis);
      joint->SetLowTwistLimit(lowTwistLimit);
      joint->SetHighTwistLimit(highTwistLimit);
      joint->SetSwing1Limit(swing1Limit);
      joint->SetSwing2Limit(swing2Limit);
      joint->SetAnchor(Vector3::zero());
      // previous starts as anchorBody, so bone 0 is connected to that, and each later bone to the
      // body of the one before it.
      joint->SetConnectedBody(previous);
      previous = body;
    }
  }

  // Added last, so with addPhysics on the bone's body, capsule and joint already exist when these
  // components are made.
  for (const Handle<Transform>& b : bones_)
    for (const std::string& type : boneComponents) ComponentRegistry::Find(type)->add(*b->gameObject());
}

// In a clone of a built rope Awake returns early, so Build doesn't fill these handles again; the
// copied ones are remapped here instead.
void ProceduralRope::RemapHandles(const HandleRemap& remap) {
  remap.Apply(bones_);
  remap.Apply(renderer_);
}
