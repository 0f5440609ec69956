// Linear blend skinning on the CPU: poses a skinned mesh from its bones'
// current matrices. Plain data in, plain data out; thread-safe (no shared
// state), so a worker may bake from arrays copied on the main thread.
//
// For a vertex v with weights w_k on bones b_k (up to four):
//   world  = sum_k w_k * boneLocalToWorld[b_k] * bindposes[b_k] * v
//   result = rendererWorldToLocal * world
// Normals go through the inverse transpose of each skin matrix (correct under
// non-uniform bone scale), the same blend and the renderer's normal matrix,
// then are normalised. Weights are used as given (they normally sum to 1; a
// vertex whose weights are all zero lands at the world origin). A mesh with
// no bone weights is not deformed: positions and normals come back as they are.
#pragma once

#include <span>
#include <vector>

#include "engine/math/BoneWeight.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

class Mesh;

struct Skinning {
  struct Result {
    std::vector<Vector3> vertices;  // in the renderer's local frame
    std::vector<Vector3> normals;   // unit length (or zero); empty when the input had none
  };

  // vertices: positions in mesh space. normals: empty or one per vertex.
  // boneWeights: empty, or one per vertex. bindposes and boneLocalToWorld: one
  // per bone, the same count. std::invalid_argument (naming the vertex) for
  // mismatched lengths or a weighted bone index outside 0 ... bones - 1.
  static Result Bake(std::span<const Vector3> vertices, std::span<const Vector3> normals,
                     std::span<const BoneWeight> boneWeights, std::span<const Matrix4x4> bindposes,
                     std::span<const Matrix4x4> boneLocalToWorld, const Matrix4x4& rendererWorldToLocal);

  // The same on a mesh's own arrays and bind poses.
  static Result Bake(const Mesh& mesh, std::span<const Matrix4x4> boneLocalToWorld,
                     const Matrix4x4& rendererWorldToLocal);
};
