// A mesh held as plain arrays: a snapshot taken for a cut (of an engine mesh,
// by the engine-side SnapshotMesh, or of arrays from anywhere), or one piece of
// a cut result. Plain data that knows no engine. Not synchronised: share it
// between threads only once it is complete and nobody writes it any more.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/BoneWeight.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Scindra {

class CutterMesh {
 private:
  int32_t _subMeshCount = 0;
  std::vector<std::vector<int32_t>> _subMeshIndices;

 public:
  // Every triangle index of a cut result in emission order (always 0, 1, ...,
  // n - 1). Left empty in a snapshot, which carries its triangles only in the
  // per-sub-mesh lists.
  std::vector<int32_t> Triangles;
  // Parallel arrays, one entry per vertex. A cut expects Normals and UVs to be at
  // least as long as Vertices; BoneWeights is empty or exactly as long.
  std::vector<Vector3> Vertices;
  std::vector<Vector3> Normals;  // not necessarily of unit length in cut results
  std::vector<Vector2> UVs;      // first uv channel
  std::vector<BoneWeight> BoneWeights;

 private:
  bool _hasBoneWeight = false;

 public:
  // An empty mesh: no sub-meshes, no arrays, HasBoneWeight false.
  CutterMesh() = default;

  // A snapshot from plain arrays (files, generated meshes, tests): takes the
  // arrays over, HasBoneWeight = bone weights not empty, one index list per
  // sub-mesh. Nothing is validated here; MeshCut::Cut validates what it reads.
  static CutterMesh FromArrays(std::vector<Vector3> vertices, std::vector<Vector3> normals,
                               std::vector<Vector2> uvs, std::vector<BoneWeight> boneWeights,
                               std::vector<std::vector<int32_t>> subMeshIndices);

  // The index list of sub-mesh `index` itself (not a copy).
  // Throws std::out_of_range outside 0 ... SubMeshCount() - 1.
  const std::vector<int32_t>& GetIndices(int32_t index) const;
  std::vector<int32_t>& GetIndices(int32_t index);

  // Takes the lists over (moved in, not copied); SubMeshCount() becomes their number.
  void SetIndices(std::vector<std::vector<int32_t>> indices);

  int32_t SubMeshCount() const { return _subMeshCount; }
  // True when the mesh carries bone weights: a snapshot whose source had at
  // least one, or a cut piece of such a snapshot. A piece can therefore be cut
  // again as it is, weights and all.
  bool HasBoneWeight() const { return _hasBoneWeight; }

 private:
  friend class MeshCut;  // fills the pieces of a cut
};

}  // namespace Scindra
