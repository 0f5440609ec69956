#include "engine/mesh/Skinning.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/mesh/Mesh.h"

namespace {

// The upper 3x3 of a matrix and its translation, blended with weights.
struct Affine {
  float m[12] = {};  // column-major 3x3 (9) then translation (3)

  static Affine From(const Matrix4x4& a) {
    Affine r;
    for (int c = 0; c < 3; ++c)
      for (int row = 0; row < 3; ++row) r.m[c * 3 + row] = a(row, c);
    r.m[9] = a(0, 3);
    r.m[10] = a(1, 3);
    r.m[11] = a(2, 3);
    return r;
  }
  Vector3 Point(const Vector3& p) const {
    return {m[0] * p.x + m[3] * p.y + m[6] * p.z + m[9], m[1] * p.x + m[4] * p.y + m[7] * p.z + m[10],
            m[2] * p.x + m[5] * p.y + m[8] * p.z + m[11]};
  }
  Vector3 Vector(const Vector3& p) const {
    return {m[0] * p.x + m[3] * p.y + m[6] * p.z, m[1] * p.x + m[4] * p.y + m[7] * p.z,
            m[2] * p.x + m[5] * p.y + m[8] * p.z};
  }
};

// Inverse transpose of the 3x3 part (translation ignored); zero when singular.
Affine NormalMatrix(const Matrix4x4& a) {
  Matrix4x4 linear = a;
  linear.SetColumn(3, {0, 0, 0, 1});
  linear.SetRow(3, {0, 0, 0, 1});
  return Affine::From(linear.inverse().transpose());
}

// a after b, for the linear parts (translations ignored): normals only.
Affine Compose(const Affine& a, const Affine& b) {
  Affine r;
  for (int c = 0; c < 3; ++c)
    for (int row = 0; row < 3; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 3; ++k) sum += a.m[k * 3 + row] * b.m[c * 3 + k];
      r.m[c * 3 + row] = sum;
    }
  return r;
}

Vector3 Unit(const Vector3& n) {
  const float len = n.magnitude();
  return len > 0.0f ? n / len : Vector3::zero();
}

}  // namespace

Skinning::Result Skinning::Bake(std::span<const Vector3> vertices, std::span<const Vector3> normals,
                                std::span<const BoneWeight> boneWeights, std::span<const Matrix4x4> bindposes,
                                std::span<const Matrix4x4> boneLocalToWorld,
                                const Matrix4x4& rendererWorldToLocal) {
  const size_t n = vertices.size();
  if (!normals.empty() && normals.size() != n)
    throw std::invalid_argument("Skinning: " + std::to_string(normals.size()) + " normals for " +
                                std::to_string(n) + " vertices");
  if (!boneWeights.empty() && boneWeights.size() != n)
    throw std::invalid_argument("Skinning: " + std::to_string(boneWeights.size()) + " bone weights for " +
                                std::to_string(n) + " vertices");
  if (bindposes.size() != boneLocalToWorld.size())
    throw std::invalid_argument("Skinning: " + std::to_string(bindposes.size()) + " bind poses for " +
                                std::to_string(boneLocalToWorld.size()) + " bones");

  Result out;
  out.vertices.resize(n);
  if (!normals.empty()) out.normals.resize(n);

  // Unskinned: the mesh is drawn as it is, in the renderer's frame.
  if (boneWeights.empty()) {
    out.vertices.assign(vertices.begin(), vertices.end());
    for (size_t i = 0; i < normals.size(); ++i) out.normals[i] = Unit(normals[i]);
    return out;
  }

  // Per bone once: the renderer's matrix times the skin matrix, and the same
  // for normals, so that each vertex needs one matrix per weighted bone.
  // Folding the renderer in moves its translation into every bone's matrix;
  // a vertex whose weights do not sum to 1 gets the missing share of it back
  // below, so the result is the blend then the renderer, as documented.
  const size_t bones = bindposes.size();
  const Affine renderer = Affine::From(rendererWorldToLocal);
  const Affine rendererNormal = NormalMatrix(rendererWorldToLocal);
  const Vector3 rendererOrigin{renderer.m[9], renderer.m[10], renderer.m[11]};
  std::vector<Affine> skin(bones), skinNormal(bones);
  for (size_t b = 0; b < bones; ++b) {
    const Matrix4x4 k = boneLocalToWorld[b] * bindposes[b];
    skin[b] = Affine::From(rendererWorldToLocal * k);
    if (!normals.empty()) skinNormal[b] = Compose(rendererNormal, NormalMatrix(k));
  }

  const bool withNormals = !normals.empty();
  for (size_t i = 0; i < n; ++i) {
    const BoneWeight& bw = boneWeights[i];
    const int32_t index[4] = {bw.boneIndex0, bw.boneIndex1, bw.boneIndex2, bw.boneIndex3};
    const float weight[4] = {bw.weight0, bw.weight1, bw.weight2, bw.weight3};
    const Vector3 v = vertices[i];
    const Vector3 nv = withNormals ? normals[i] : Vector3::zero();
    Vector3 p = Vector3::zero(), q = Vector3::zero();
    float total = 0.0f;
    for (int slot = 0; slot < 4; ++slot) {
      const float w = weight[slot];
      if (w == 0.0f) continue;
      const int32_t bone = index[slot];
      if (bone < 0 || static_cast<size_t>(bone) >= bones)
        throw std::invalid_argument("Skinning: vertex " + std::to_string(i) + " is weighted to bone " +
                                    std::to_string(bone) + " of " + std::to_string(bones));
      p += skin[static_cast<size_t>(bone)].Point(v) * w;
      if (withNormals) q += skinNormal[static_cast<size_t>(bone)].Vector(nv) * w;
      total += w;
    }
    if (total != 1.0f) p += rendererOrigin * (1.0f - total);
    out.vertices[i] = p;
    if (withNormals) out.normals[i] = Unit(q);
  }
  return out;
}

Skinning::Result Skinning::Bake(const Mesh& mesh, std::span<const Matrix4x4> boneLocalToWorld,
                                const Matrix4x4& rendererWorldToLocal) {
  return Bake(mesh.verticesView(), mesh.normalsView(), mesh.boneWeightsView(), mesh.bindposesView(),
              boneLocalToWorld, rendererWorldToLocal);
}
