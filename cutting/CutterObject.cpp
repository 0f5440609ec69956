// Snapshot of a cut source (static or skinned) and the plane cut on it.
#include "cutting/CutterObject.h"

#include <stdexcept>

#include "cutting/CutterTarget.h"
#include "cutting/MeshCut.h"
#include "engine/core/Transform.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Scindra {

CutterObject::CutterObject(Handle<CutterTarget> target, bool needAnimation) : _target(target) {
  (void)needAnimation;  // the snapshot is the same either way
  if (!target) throw std::invalid_argument("CutterObject: the cutter target is empty or destroyed");
  const Handle<Transform> meshTransform = target->MeshTransform();
  if (!meshTransform) {
    throw std::invalid_argument("CutterObject: cutter target '" + target->name() +
                                "' has no mesh transform (set its Mesh)");
  }
  _name = meshTransform->name();
  GetMeshInfo(meshTransform->gameObject(), _mesh, _bindposes);
  if (!_mesh) {
    throw std::invalid_argument("CutterObject: mesh object '" + _name + "' of cutter target '" + target->name() +
                                "' carries neither a MeshFilter with a mesh nor a SkinnedMeshRenderer with a mesh");
  }
  CutterMesh = ::Scindra::CutterMesh(_mesh);
}

CutterObject::CutterObject(::Scindra::CutterMesh mesh, std::string name)
    : CutterMesh(std::move(mesh)), NeedsScaleAdjust(true), _name(std::move(name)) {}

void CutterObject::GetMeshInfo(Handle<GameObject> object, std::shared_ptr<::Mesh>& outMesh,
                               std::vector<Matrix4x4>& outBindposes) {
  if (const Handle<MeshFilter> filter = object->GetComponent<MeshFilter>()) {
    NeedsScaleAdjust = true;
    // A holder without any mesh would get an empty new one from mesh(): that is
    // nothing to cut, so it counts as a missing mesh.
    outMesh = filter->sharedMesh() ? filter->mesh() : nullptr;
    outBindposes.clear();
    return;
  }
  const Handle<SkinnedMeshRenderer> renderer = object->GetComponent<SkinnedMeshRenderer>();
  if (!renderer) {
    outMesh = nullptr;
    outBindposes.clear();
    return;
  }
  NeedsScaleAdjust = false;
  const std::shared_ptr<::Mesh> source = renderer->sharedMesh();
  if (!source) return;  // reported by the caller as a missing mesh
  const std::vector<Handle<Transform>> bones = renderer->bones();
  for (size_t i = 0; i < bones.size(); ++i) {
    if (!bones[i]) {
      throw std::invalid_argument("CutterObject: bone " + std::to_string(i) + " of the skinned renderer on '" +
                                  object->name() + "' is empty or destroyed");
    }
  }

  auto baked = std::make_shared<::Mesh>(source->name);
  renderer->BakeMesh(*baked);
  baked->SetBoneWeights(source->boneWeights());

  // Bind pose i maps a baked point through the inverse of the target object's
  // local scale, into the world with the mesh object's current placement, and
  // into bone i's space.
  const Matrix4x4 scaleInverse = Matrix4x4::Scale(_target->transform()->localScale()).inverse();
  const Matrix4x4 meshToWorld = object->transform()->localToWorldMatrix();
  outBindposes.clear();
  outBindposes.reserve(bones.size());
  for (const Handle<Transform>& bone : bones) {
    outBindposes.push_back(bone->worldToLocalMatrix() * meshToWorld * scaleInverse);
  }
  outMesh = std::move(baked);
}

std::optional<MeshCut::Pieces> MeshCut::Cut(const CutterObject& victim, const CutterPlane& blade) const {
  return Cut(victim.CutterMesh, blade);
}

}  // namespace Scindra
