// The snapshot of an engine mesh (kept out of the core, which has no engine).
#include "cutting/cutter/CutterMeshSnapshot.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/mesh/Mesh.h"

namespace Scindra {

CutterMesh SnapshotMesh(const std::shared_ptr<::Mesh>& mesh) {
  if (!mesh) throw std::invalid_argument("SnapshotMesh: no mesh to take a snapshot of");
  // The getters hand out copies, so the snapshot owns its arrays.
  const int32_t subMeshCount = mesh->subMeshCount();
  std::vector<std::vector<int32_t>> subMeshes(static_cast<size_t>(subMeshCount));
  for (int32_t i = 0; i < subMeshCount; ++i) subMeshes[static_cast<size_t>(i)] = mesh->GetTriangles(i);
  return CutterMesh::FromArrays(mesh->vertices(), mesh->normals(), mesh->uv(), mesh->boneWeights(),
                                std::move(subMeshes));
}

}  // namespace Scindra
