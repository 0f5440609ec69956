// One side of a plane cut, built as a triangle soup.
#include "cutting/core/CutterMeshSide.h"

#include <stdexcept>
#include <string>

#include "cutting/core/CutterMesh.h"

namespace Scindra {

// Builds one side of a cut by appending three new corners per triangle, either copied from the
// target snapshot or taken from spans and turned to face a given normal. The target must be set
// and SubIndices must hold its inner lists before a triangle is added; after ClearAll the inner
// lists have to be added again. Both ways of adding check their arguments before the first append,
// so a rejected triangle leaves the lists as they were.
void CutterMeshSide::SetTargetMesh(const CutterMesh& targetMesh) { _targetMesh = &targetMesh; }

void CutterMeshSide::ClearAll() {
  Vertices.clear();
  Normals.clear();
  UVs.clear();
  Triangles.clear();
  SubIndices.clear();
  BoneWeights.clear();
}

void CutterMeshSide::Reserve(size_t corners) {
  Vertices.reserve(Vertices.size() + corners);
  Normals.reserve(Normals.size() + corners);
  UVs.reserve(UVs.size() + corners);
  Triangles.reserve(Triangles.size() + corners);
  // Set the target before reserving, otherwise no room is made for weights. SubIndices gets no
  // reservation here.
  if (_targetMesh != nullptr && _targetMesh->HasBoneWeight())
    BoneWeights.reserve(BoneWeights.size() + corners);
}

bool CutterMeshSide::NeedsReversal(const Vector3& c0, const Vector3& c1, const Vector3& c2,
                                   const Vector3& faceNormal) {
  const Vector3 e1 = Vector3::Normalize(c1 - c0);
  const Vector3 e2 = Vector3::Normalize(c2 - c0);
  // For corners (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1); a face normal of (0,0,-1)
  // gives -1, so the order is reversed. Coincident corners give a zero product and keep their
  // order.
  return Vector3::Dot(faceNormal, Vector3::Cross(e1, e2)) < 0.0f;
}

static void CheckTarget(const CutterMesh* target) {
  if (target == nullptr) throw std::logic_error("CutterMeshSide::AddTriangle: no target mesh set");
}

static std::vector<int32_t>& SubList(std::vector<std::vector<int32_t>>& lists, int32_t submesh) {
  // The sign is tested first, since a negative number cast to size_t would become huge.
  if (submesh < 0 || static_cast<size_t>(submesh) >= lists.size()) {
    throw std::out_of_range("CutterMeshSide::AddTriangle: sub-mesh " + std::to_string(submesh) +
                            " is outside 0 ... " + std::to_string(static_cast<long long>(lists.size()) - 1));
  }
  return lists[static_cast<size_t>(submesh)];
}

void CutterMeshSide::AddTriangle(int32_t p1, int32_t p2, int32_t p3, int32_t submesh) {
  CheckTarget(_targetMesh);
  const CutterMesh& t = *_targetMesh;
  const bool weights = t.HasBoneWeight();
  for (const int32_t p : {p1, p2, p3}) {
    const size_t up = static_cast<size_t>(p);
    if (p < 0 || up >= t.Vertices.size() || up >= t.Normals.size() || up >= t.UVs.size() ||
        (weights && up >= t.BoneWeights.size())) {
      throw std::out_of_range("CutterMeshSide::AddTriangle: vertex index " + std::to_string(p) +
                              " is beyond the target's arrays");
    }
  }
  std::vector<int32_t>& sub = SubList(SubIndices, submesh);
  // Taken before the corners are appended: with six corners stored, b is 6 and the new indices are
  // 6, 7, 8.
  const auto b = static_cast<int32_t>(Vertices.size());
  for (int32_t k = 0; k < 3; ++k) sub.push_back(b + k);
  for (int32_t k = 0; k < 3; ++k) Triangles.push_back(b + k);
  for (const int32_t p : {p1, p2, p3}) {
    const auto up = static_cast<size_t>(p);
    Vertices.push_back(t.Vertices[up]);
    Normals.push_back(t.Normals[up]);
    UVs.push_back(t.UVs[up]);
    if (weights) BoneWeights.push_back(t.BoneWeights[up]);
  }
}

void CutterMeshSide::AddTriangle(std::span<const Vector3> points3, std::span<const Vector3> normals3,
                                 std::span<const Vector2> uvs3, std::span<const BoneWeight> boneWeights3,
                                 const Vector3& faceNormal, int32_t submesh) {
  CheckTarget(_targetMesh);
  const bool weights = _targetMesh->HasBoneWeight();
  if (points3.size() < 3 || normals3.size() < 3 || uvs3.size() < 3 || (weights && boneWeights3.size() < 3)) {
    throw std::out_of_range("CutterMeshSide::AddTriangle: every corner array needs three entries");
  }
  std::vector<int32_t>& sub = SubList(SubIndices, submesh);
  const bool reversed = NeedsReversal(points3[0], points3[1], points3[2], faceNormal);
  // Swapping the two end corners flips the winding. Only the order of storing changes, so the
  // indices still ascend from b.
  const size_t order[3] = {reversed ? 2u : 0u, 1u, reversed ? 0u : 2u};
  const auto b = static_cast<int32_t>(Vertices.size());
  for (int32_t k = 0; k < 3; ++k) sub.push_back(b + k);
  for (int32_t k = 0; k < 3; ++k) Triangles.push_back(b + k);
  for (const size_t c : order) {
    Vertices.push_back(points3[c]);
    Normals.push_back(normals3[c]);
    UVs.push_back(uvs3[c]);
    if (weights) BoneWeights.push_back(boneWeights3[c]);
  }
}

}  // namespace Scindra
