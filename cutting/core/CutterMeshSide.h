// Collects the triangles of one side of a plane cut as a triangle soup: every
// triangle appends three fresh corners (no welding), so Triangles reads
// 0, 1, 2, ... and SubIndices says which triangles belong to which sub-mesh.
// Belongs to one cut on one thread; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/BoneWeight.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Scindra {

class CutterMesh;

class CutterMeshSide {
 public:
  std::vector<Vector3> Vertices;
  std::vector<Vector3> Normals;
  std::vector<Vector2> UVs;
  std::vector<int32_t> Triangles;
  // Parallel to Vertices when the target snapshot has bone weights, else empty.
  std::vector<BoneWeight> BoneWeights;
  // One list per sub-mesh; the caller adds the inner lists, AddTriangle appends.
  std::vector<std::vector<int32_t>> SubIndices;

  CutterMeshSide() = default;

  // The snapshot that index-based AddTriangle copies from and whose
  // HasBoneWeight decides whether bone weights are recorded. Not owned: it must
  // outlive this builder.
  void SetTargetMesh(const CutterMesh& targetMesh);

  // Empties every list (SubIndices loses its inner lists); the target stays.
  void ClearAll();

  // Reserves room for `corners` more corners in every per-corner list.
  void Reserve(size_t corners);

  // Copies triangle (p1, p2, p3) of the target, in this corner order, into
  // sub-mesh `submesh`. Throws std::logic_error without a target and
  // std::out_of_range for a bad sub-mesh or an index beyond the target's arrays.
  void AddTriangle(int32_t p1, int32_t p2, int32_t p3, int32_t submesh);

  // Appends the triangle given by corners 0, 1, 2 of the spans, in the order
  // 0, 1, 2 or, when its geometric normal points away from `faceNormal`, 2, 1, 0
  // (attributes move with their corners). `boneWeights3` is read only when the
  // target has bone weights and may be empty otherwise. Throws std::logic_error
  // without a target, std::out_of_range for a bad sub-mesh or a span shorter
  // than three.
  void AddTriangle(std::span<const Vector3> points3, std::span<const Vector3> normals3,
                   std::span<const Vector2> uvs3, std::span<const BoneWeight> boneWeights3,
                   const Vector3& faceNormal, int32_t submesh);

  // The orientation rule of the oriented AddTriangle: true when the corners must
  // be stored as 2, 1, 0 so that cross(c1 - c0, c2 - c0) faces `faceNormal`
  // (edges normalised first; a zero dot product keeps the given order).
  static bool NeedsReversal(const Vector3& c0, const Vector3& c1, const Vector3& c2,
                            const Vector3& faceNormal);

 private:
  const CutterMesh* _targetMesh = nullptr;
};

}  // namespace Scindra
