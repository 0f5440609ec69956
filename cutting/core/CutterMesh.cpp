// Plain-array mesh snapshot and cut result.
#include "cutting/core/CutterMesh.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace Scindra {

// Fills a mesh from plain arrays and guards access to its per-sub-mesh index lists. The arrays are
// moved in, and the lists go through SetIndices so that the stored count, which both GetIndices
// overloads check against, matches the lists.
CutterMesh CutterMesh::FromArrays(std::vector<Vector3> vertices, std::vector<Vector3> normals,
                                  std::vector<Vector2> uvs, std::vector<BoneWeight> boneWeights,
                                  std::vector<std::vector<int32_t>> subMeshIndices) {
  CutterMesh m;
  m.Vertices = std::move(vertices);
  m.Normals = std::move(normals);
  m.UVs = std::move(uvs);
  m.BoneWeights = std::move(boneWeights);
  // Reads the member, because the parameter was moved from above.
  m._hasBoneWeight = !m.BoneWeights.empty();
  m.SetIndices(std::move(subMeshIndices));
  return m;
}

static void CheckSubMesh(int32_t index, int32_t count) {
  // With no sub-meshes every index fails, and the message then gives the range as 0 ... -1.
  if (index < 0 || index >= count) {
    throw std::out_of_range("CutterMesh::GetIndices: sub-mesh " + std::to_string(index) +
                            " is outside 0 ... " + std::to_string(count - 1));
  }
}

const std::vector<int32_t>& CutterMesh::GetIndices(int32_t index) const {
  CheckSubMesh(index, _subMeshCount);
  return _subMeshIndices[static_cast<size_t>(index)];
}

std::vector<int32_t>& CutterMesh::GetIndices(int32_t index) {
  CheckSubMesh(index, _subMeshCount);
  return _subMeshIndices[static_cast<size_t>(index)];
}

void CutterMesh::SetIndices(std::vector<std::vector<int32_t>> indices) {
  _subMeshIndices = std::move(indices);
  // Empty lists count too: three lists, one of them empty, make 0 ... 2 valid.
  _subMeshCount = static_cast<int32_t>(_subMeshIndices.size());
}

}  // namespace Scindra
