// Snapshot of a cut source (static or skinned) and the plane cut on it.
#include "cutting/cutter/CutterObject.h"

#include <stdexcept>

#include "cutting/cutter/CutterMeshSnapshot.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/core/Transform.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/Skinning.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Scindra {

struct CutterObject::PendingBake {
  std::string meshName;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<BoneWeight> boneWeights;
  std::vector<Matrix4x4> sourceBindposes;
  std::vector<std::vector<int32_t>> subMeshes;
  std::vector<Matrix4x4> boneLocalToWorld;
  Matrix4x4 worldToBaked;  // the renderer's lossy scale times its world-to-local
};

CutterObject::CutterObject(Handle<CutterTarget> target, bool needAnimation, SkinnedBake bake)
    : _target(target) {
  (void)needAnimation;  // the snapshot is the same either way
  if (!target) throw std::invalid_argument("CutterObject: the cutter target is empty or destroyed");
  const Handle<Transform> meshTransform = target->MeshTransform();
  if (!meshTransform) {
    throw std::invalid_argument("CutterObject: cutter target '" + target->name() +
                                "' has no mesh transform (set its Mesh)");
  }
  _name = meshTransform->name();
  GetMeshInfo(meshTransform->gameObject(), _mesh, _bindposes, bake);
  if (_pending) return;  // the mesh and its snapshot come with CompleteSnapshot
  if (!_mesh) {
    throw std::invalid_argument(
        "CutterObject: mesh object '" + _name + "' of cutter target '" + target->name() +
        "' carries neither a MeshFilter with a mesh nor a SkinnedMeshRenderer with a mesh");
  }
  CutterMesh = SnapshotMesh(_mesh);
}

CutterObject::CutterObject(::Scindra::CutterMesh mesh, std::string name)
    : CutterMesh(std::move(mesh)), NeedsScaleAdjust(true), _name(std::move(name)) {}

void CutterObject::CompleteSnapshot() {
  if (!_pending) return;
  const std::shared_ptr<PendingBake> p = std::move(_pending);
  // As SkinnedMeshRenderer::BakeMesh would have baked it at request time,
  // with the source's bone weights set on the result.
  Skinning::Result posed = Skinning::Bake(p->vertices, p->normals, p->boneWeights, p->sourceBindposes,
                                          p->boneLocalToWorld, p->worldToBaked);
  auto baked = std::make_shared<::Mesh>(p->meshName);
  baked->SetVertices(std::move(posed.vertices));
  baked->SetNormals(std::move(posed.normals));
  baked->SetUV(std::move(p->uv));
  baked->SetSubMeshCount(static_cast<int32_t>(p->subMeshes.size()));
  for (size_t s = 0; s < p->subMeshes.size(); ++s)
    baked->SetTriangles(std::move(p->subMeshes[s]), static_cast<int32_t>(s), false);
  baked->SetBoneWeights(std::move(p->boneWeights));
  _mesh = baked;
  CutterMesh = SnapshotMesh(_mesh);
}

void CutterObject::GetMeshInfo(Handle<GameObject> object, std::shared_ptr<::Mesh>& outMesh,
                               std::vector<Matrix4x4>& outBindposes, SkinnedBake bake) {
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
      throw std::invalid_argument("CutterObject: bone " + std::to_string(i) +
                                  " of the skinned renderer on '" + object->name() +
                                  "' is empty or destroyed");
    }
  }

  std::shared_ptr<::Mesh> baked;
  if (bake == SkinnedBake::Deferred && !bones.empty()) {
    // Copies of everything the bake reads; the arithmetic runs on the worker.
    auto pending = std::make_shared<PendingBake>();
    pending->meshName = source->name;
    pending->vertices = source->vertices();
    pending->normals = source->normals();
    pending->uv = source->uv();
    pending->boneWeights = source->boneWeights();
    pending->sourceBindposes = source->bindposes();
    pending->subMeshes.reserve(static_cast<size_t>(source->subMeshCount()));
    for (int32_t s = 0; s < source->subMeshCount(); ++s)
      pending->subMeshes.push_back(source->GetTriangles(s));
    pending->boneLocalToWorld.reserve(bones.size());
    for (const Handle<Transform>& bone : bones)
      pending->boneLocalToWorld.push_back(bone->localToWorldMatrix());
    const Transform& self = *renderer->transform();
    pending->worldToBaked =
        Matrix4x4::Scale(self.localToWorldMatrix().lossyScale()) * self.worldToLocalMatrix();
    if (pending->sourceBindposes.size() != pending->boneLocalToWorld.size())
      throw std::invalid_argument("CutterObject: the skinned renderer on '" + object->name() + "' has " +
                                  std::to_string(bones.size()) + " bones for " +
                                  std::to_string(pending->sourceBindposes.size()) + " bind poses");
    _pending = std::move(pending);
  } else {
    baked = std::make_shared<::Mesh>(source->name);
    renderer->BakeMesh(*baked);
    baked->SetBoneWeights(source->boneWeights());
  }

  // Bind pose i maps a baked point through the inverse of the scale the bake
  // applied (the mesh object's world scale: the target object's local scale
  // when nothing above it is scaled), into the world with the mesh object's
  // current placement, and into bone i's space. Undoing only the target's
  // local scale would leave a scaled parent's scale in twice.
  const Matrix4x4 scaleInverse =
      Matrix4x4::Scale(object->transform()->localToWorldMatrix().lossyScale()).inverse();
  const Matrix4x4 meshToWorld = object->transform()->localToWorldMatrix();
  outBindposes.clear();
  outBindposes.reserve(bones.size());
  for (const Handle<Transform>& bone : bones) {
    outBindposes.push_back(bone->worldToLocalMatrix() * meshToWorld * scaleInverse);
  }
  outMesh = std::move(baked);
}

std::optional<MeshCut::Pieces> CutterObject::Cut(const CutterPlane& blade) const {
  if (!IsComplete())
    throw std::logic_error("CutterObject::Cut: the snapshot of '" + _name +
                           "' is not baked yet (CompleteSnapshot)");
  return MeshCut().Cut(CutterMesh, blade);
}

}  // namespace Scindra
