/*
 * Holds a mesh's vertices, per-vertex attributes and sub-mesh index lists, and keeps them
 * consistent with each other. Setters validate their whole input before storing it and throw on
 * bad data, so a rejected call leaves the mesh as it was. Vertices have to be set before the
 * attributes and triangles that refer to them, because those are checked against the current
 * vertex count. Bounds and normals are derived from the stored data by the two recalculation
 * methods.
 */
#include "engine/mesh/Mesh.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

void CheckSubmesh(int32_t submesh, int32_t count) {
  if (submesh < 0 || submesh >= count)
    throw std::out_of_range("Mesh: sub-mesh " + std::to_string(submesh) + " out of range (sub-mesh count " +
                            std::to_string(count) + ")");
}

void CheckAttributeLength(const char* what, size_t length, size_t vertexCount) {
  // An empty array passes for any vertex count: it means the mesh lacks that attribute.
  if (length != 0 && length != vertexCount)
    throw std::invalid_argument(std::string("Mesh: ") + what + " has " + std::to_string(length) +
                                " entries for " + std::to_string(vertexCount) + " vertices");
}

}  // namespace

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vector3& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      throw std::invalid_argument("Mesh: vertex " + std::to_string(i) + " is not finite");
  }
  // Starts at -1 so that a mesh without triangles accepts any vertex count, including zero.
  int32_t maxIndex = -1;
  for (const auto& list : subMeshes_)
    for (int32_t index : list) maxIndex = index > maxIndex ? index : maxIndex;
  // The signed 64-bit cast matters: compared with an unsigned size, -1 would turn into a huge
  // value and fail.
  if (maxIndex >= static_cast<int64_t>(vertices.size()))
    throw std::invalid_argument("Mesh: " + std::to_string(vertices.size()) +
                                " vertices are too few for triangle index " + std::to_string(maxIndex));
  vertices_ = std::move(vertices);
  // Attributes run parallel to the vertices, so a changed count drops them. With an equal count
  // they are kept, and normals still describe the old shape until they are set or recalculated.
  if (normals_.size() != vertices_.size()) normals_.clear();
  if (uv_.size() != vertices_.size()) uv_.clear();
  if (boneWeights_.size() != vertices_.size()) boneWeights_.clear();
  RecalculateBounds();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
  CheckAttributeLength("normals", normals.size(), vertices_.size());
  normals_ = std::move(normals);
}

void Mesh::SetUV(std::vector<Vector2> uv) {
  CheckAttributeLength("uv", uv.size(), vertices_.size());
  uv_ = std::move(uv);
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> boneWeights) {
  CheckAttributeLength("boneWeights", boneWeights.size(), vertices_.size());
  for (size_t i = 0; i < boneWeights.size(); ++i)
    for (int slot = 0; slot < 4; ++slot) {
      const float w = boneWeights[i].weight(slot);
      if (!std::isfinite(w))
        throw std::invalid_argument("Mesh: bone weight " + std::to_string(slot) + " of vertex " +
                                    std::to_string(i) + " is not finite");
      // A slot with zero weight may hold any index, since it has no influence.
      if (w != 0.0f && boneWeights[i].boneIndex(slot) < 0)
        throw std::invalid_argument("Mesh: bone index " + std::to_string(boneWeights[i].boneIndex(slot)) +
                                    " of vertex " + std::to_string(i) + " is negative");
    }
  boneWeights_ = std::move(boneWeights);
}

void Mesh::SetSubMeshCount(int32_t count) {
  if (count < 0)
    throw std::invalid_argument("Mesh: sub-mesh count " + std::to_string(count) + " is negative");
  // Growing appends empty sub-meshes; shrinking discards the last ones with their triangles.
  subMeshes_.resize(static_cast<size_t>(count));
}

std::vector<int32_t> Mesh::GetTriangles(int32_t submesh) const {
  CheckSubmesh(submesh, subMeshCount());
  return subMeshes_[static_cast<size_t>(submesh)];
}

// Unlike GetTriangles, this copies nothing: the span points into the stored list and must not be
// used after that list is replaced or removed.
std::span<const int32_t> Mesh::trianglesView(int32_t submesh) const {
  CheckSubmesh(submesh, subMeshCount());
  return subMeshes_[static_cast<size_t>(submesh)];
}

void Mesh::SetTriangles(std::vector<int32_t> triangles, int32_t submesh, bool calculateBounds) {
  CheckSubmesh(submesh, subMeshCount());
  if (triangles.size() % 3 != 0)
    throw std::invalid_argument("Mesh: " + std::to_string(triangles.size()) +
                                " indices are not whole triangles (sub-mesh " + std::to_string(submesh) +
                                ")");
  const int32_t n = vertexCount();
  for (size_t i = 0; i < triangles.size(); ++i)
    if (triangles[i] < 0 || triangles[i] >= n)
      throw std::invalid_argument("Mesh: triangle index " + std::to_string(triangles[i]) + " at position " +
                                  std::to_string(i) + " of sub-mesh " + std::to_string(submesh) +
                                  " is outside the " + std::to_string(n) + " vertices");
  subMeshes_[static_cast<size_t>(submesh)] = std::move(triangles);
  // Bounds cover all vertices, whether or not a triangle uses them, so new triangles alone do not
  // change the result.
  if (calculateBounds) RecalculateBounds();
}

// Joins the lists in sub-mesh order. Indices need no offset because all sub-meshes share one
// vertex array.
std::vector<int32_t> Mesh::triangles() const {
  size_t total = 0;
  for (const auto& list : subMeshes_) total += list.size();
  std::vector<int32_t> all;
  all.reserve(total);
  for (const auto& list : subMeshes_) all.insert(all.end(), list.begin(), list.end());
  return all;
}

// Replaces all sub-meshes with a single one holding this list.
void Mesh::SetTriangles(std::vector<int32_t> triangles) {
  // Check against a one-sub-mesh copy first so a bad list leaves the mesh as it was.
  std::vector<std::vector<int32_t>> saved = std::move(subMeshes_);
  subMeshes_ = std::vector<std::vector<int32_t>>(1);
  try {
    SetTriangles(std::move(triangles), 0);
  } catch (...) {
    subMeshes_ = std::move(saved);
    throw;
  }
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const Vector3& v : vertices_) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> sums(vertices_.size(), Vector3::zero());
  for (const auto& list : subMeshes_)
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      const Vector3& a = vertices_[static_cast<size_t>(list[t])];
      const Vector3& b = vertices_[static_cast<size_t>(list[t + 1])];
      const Vector3& c = vertices_[static_cast<size_t>(list[t + 2])];
      // The cross product's length is twice the triangle's area, so larger faces weigh more in the
      // shared sums. For a = (0, 0, 0), b = (0, 0, 1), c = (1, 0, 0) it is (0, 1, 0): the normal
      // faces the side from which the corners run clockwise.
      const Vector3 n = Vector3::Cross(b - a, c - a);
      sums[static_cast<size_t>(list[t])] += n;
      sums[static_cast<size_t>(list[t + 1])] += n;
      sums[static_cast<size_t>(list[t + 2])] += n;
    }
  // Divide by any non-zero length: the engine's 0.00001 cut-off would zero the
  // normals of a finely tessellated small mesh.
  for (Vector3& n : sums) {
    const float len = n.magnitude();
    // A vertex without triangles, or whose face normals cancel out, gets a zero normal.
    n = len > 0.0f ? n / len : Vector3::zero();
  }
  normals_ = std::move(sums);
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  boneWeights_.clear();
  bindposes_.clear();
  // One empty sub-mesh remains, so sub-mesh 0 is valid straight after clearing.
  subMeshes_ = std::vector<std::vector<int32_t>>(1);
  bounds_ = Bounds();
}
