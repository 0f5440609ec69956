// The engine's mesh asset: vertex arrays (positions, normals, first uv
// channel, bone weights), bind poses, and one triangle index list per
// sub-mesh. Shared between holders through std::shared_ptr<Mesh>.
//
// Like the engine it stands for, every array getter returns a COPY, so that a
// snapshot taken for a worker thread owns its data; the *View() accessors
// borrow the storage instead, for hot loops on the calling thread (valid until
// the mesh next changes).
//
// Invariants, kept by every setter (a setter that would break one throws and
// leaves the mesh unchanged):
// - normals, uv and boneWeights are each empty or exactly vertexCount long;
// - every sub-mesh list holds whole triangles (a multiple of three indices),
//   each index in 0 ... vertexCount - 1;
// - vertices are finite (no NaN or infinity).
// Bind poses are free: one per bone of whatever renderer uses the mesh.
//
// Not thread-safe: one thread at a time (the main thread in the game). Copies
// handed out are independent and may go to any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/BoneWeight.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class Mesh {
 public:
  // An empty mesh with one empty sub-mesh.
  Mesh() = default;
  explicit Mesh(std::string name_) : name(std::move(name_)) {}

  std::string name;

  int32_t vertexCount() const { return static_cast<int32_t>(vertices_.size()); }

  std::vector<Vector3> vertices() const { return vertices_; }
  // Replaces the positions. Throws std::invalid_argument (mesh unchanged) when
  // a position is not finite or when the new count is too small for an index
  // already in a sub-mesh. When the count changes, normals, uvs and bone
  // weights that no longer match are dropped (set them again afterwards).
  // Recalculates the bounds.
  void SetVertices(std::vector<Vector3> vertices);

  std::vector<Vector3> normals() const { return normals_; }
  // Empty, or one per vertex; otherwise std::invalid_argument.
  void SetNormals(std::vector<Vector3> normals);

  // First uv channel.
  std::vector<Vector2> uv() const { return uv_; }
  // Empty, or one per vertex; otherwise std::invalid_argument.
  void SetUV(std::vector<Vector2> uv);

  std::vector<BoneWeight> boneWeights() const { return boneWeights_; }
  // Empty, or one per vertex, with bone indices >= 0 where the weight is not
  // zero; otherwise std::invalid_argument.
  void SetBoneWeights(std::vector<BoneWeight> boneWeights);

  std::vector<Matrix4x4> bindposes() const { return bindposes_; }
  void SetBindposes(std::vector<Matrix4x4> bindposes) { bindposes_ = std::move(bindposes); }

  int32_t subMeshCount() const { return static_cast<int32_t>(subMeshes_.size()); }
  // Growing adds empty sub-meshes; shrinking drops the last ones with their
  // triangles. A negative count is std::invalid_argument.
  void SetSubMeshCount(int32_t count);

  // The index list of one sub-mesh (a copy); std::out_of_range outside
  // 0 ... subMeshCount - 1.
  std::vector<int32_t> GetTriangles(int32_t submesh) const;
  // Replaces one sub-mesh's triangles. std::out_of_range for a bad sub-mesh;
  // std::invalid_argument for a length that is not a multiple of three or an
  // index outside 0 ... vertexCount - 1 (the message names the index and its
  // position). calculateBounds recalculates the bounds afterwards.
  void SetTriangles(std::vector<int32_t> triangles, int32_t submesh, bool calculateBounds = true);
  // Every sub-mesh's triangles, concatenated in sub-mesh order (a copy).
  std::vector<int32_t> triangles() const;
  // Makes the mesh one sub-mesh holding these triangles (same checks as above).
  void SetTriangles(std::vector<int32_t> triangles);
  // Triangle topology is the only one: these are the sub-mesh's triangles.
  std::vector<int32_t> GetIndices(int32_t submesh) const { return GetTriangles(submesh); }
  void SetIndices(std::vector<int32_t> indices, int32_t submesh) {
    SetTriangles(std::move(indices), submesh);
  }

  // Axis-aligned box of all positions in mesh space (empty mesh: zero box).
  const Bounds& bounds() const { return bounds_; }
  void SetBounds(const Bounds& bounds) { bounds_ = bounds; }
  void RecalculateBounds();
  // Per-vertex normals from the triangles: each triangle adds its
  // cross(b - a, c - a) (length = twice its area, so larger faces weigh more)
  // to its three corners, then each sum is normalised. Vertices that are in no
  // triangle get (0, 0, 0). Corners are not welded: split vertices keep hard edges.
  void RecalculateNormals();

  // Empties every array and the bounds, leaving one empty sub-mesh; the name stays.
  void Clear();

  // Borrowed, read-only views of the storage (no copy); invalidated by any setter.
  std::span<const Vector3> verticesView() const { return vertices_; }
  std::span<const Vector3> normalsView() const { return normals_; }
  std::span<const Vector2> uvView() const { return uv_; }
  std::span<const BoneWeight> boneWeightsView() const { return boneWeights_; }
  std::span<const Matrix4x4> bindposesView() const { return bindposes_; }
  std::span<const int32_t> trianglesView(int32_t submesh) const;

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<BoneWeight> boneWeights_;
  std::vector<Matrix4x4> bindposes_;
  std::vector<std::vector<int32_t>> subMeshes_ = std::vector<std::vector<int32_t>>(1);
  Bounds bounds_;
};
