// The snapshot of an engine mesh (kept out of the core, which has no engine).
#include <stdexcept>

#include "cutting/core/CutterMesh.h"
#include "engine/mesh/Mesh.h"

namespace Scindra {

CutterMesh::CutterMesh(const std::shared_ptr<::Mesh>& mesh) : Mesh(mesh) {
  if (!mesh) throw std::invalid_argument("CutterMesh: no mesh to take a snapshot of");
  // The getters hand out copies, so the snapshot owns its arrays.
  Vertices = mesh->vertices();
  Normals = mesh->normals();
  UVs = mesh->uv();
  BoneWeights = mesh->boneWeights();
  _hasBoneWeight = !BoneWeights.empty();
  _subMeshCount = mesh->subMeshCount();
  _subMeshIndices.resize(static_cast<size_t>(_subMeshCount));
  for (int32_t i = 0; i < _subMeshCount; ++i) _subMeshIndices[static_cast<size_t>(i)] = mesh->GetTriangles(i);
}

}  // namespace Scindra
