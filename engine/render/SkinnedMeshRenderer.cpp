/*
 * Computes the current pose of a skinned mesh on the CPU. Evaluate produces vertices and normals
 * in the renderer's scaled frame plus the matrix from there to the world; BakeMesh stores them in
 * a mesh, and bounds carries them to world space to box them. Nothing is cached, so each call of
 * either skins the whole mesh again.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <stdexcept>
#include <string>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Transform.h"
#include "engine/mesh/Skinning.h"

SkinnedMeshRenderer::Pose SkinnedMeshRenderer::Evaluate() const {
  if (!sharedMesh_)
    throw std::logic_error("SkinnedMeshRenderer on \"" + name() + "\" has no sharedMesh to bake");
  const Transform& self = gameObjectRef().transformRef();
  const Matrix4x4 toWorld = self.localToWorldMatrix();
  const Matrix4x4 scale = Matrix4x4::Scale(toWorld.lossyScale());
  const Matrix4x4 worldToBaked = scale * self.worldToLocalMatrix();

  Pose pose;
  // The inverse of worldToBaked. The scale is already in the baked vertices, so it is divided out
  // before toWorld applies it: at scale 2, local x = 1 bakes to 2 and lands 2 units from the
  // renderer, not 4.
  pose.bakedToWorld = toWorld * scale.inverse();
  const Mesh& mesh = *sharedMesh_;
  if (bones_.empty()) {
    // No skeleton: the mesh is drawn as it is under the renderer.
    for (const Vector3& v : mesh.verticesView()) pose.vertices.push_back(scale.MultiplyPoint3x4(v));
    // Normals need the inverse transpose to stay perpendicular under uneven scale: for scale (2,
    // 1, 1), (1, 1, 0) becomes (0.5, 1, 0) before normalising.
    const Matrix4x4 normalMatrix = scale.inverse().transpose();
    for (const Vector3& n : mesh.normalsView()) {
      const Vector3 m = normalMatrix.MultiplyVector(n);
      const float len = m.magnitude();
      // A zero-length normal stays zero instead of dividing by zero.
      pose.normals.push_back(len > 0.0f ? m / len : Vector3::zero());
    }
    return pose;
  }
  std::vector<Matrix4x4> boneToWorld;
  boneToWorld.reserve(bones_.size());
  for (size_t i = 0; i < bones_.size(); ++i) {
    const Transform* bone = bones_[i].Get();
    if (bone == nullptr)
      throw std::invalid_argument("SkinnedMeshRenderer on \"" + name() + "\": bone " + std::to_string(i) +
                                  " is missing");
    boneToWorld.push_back(bone->localToWorldMatrix());
  }
  Skinning::Result r = Skinning::Bake(mesh, boneToWorld, worldToBaked);
  pose.vertices = std::move(r.vertices);
  pose.normals = std::move(r.normals);
  return pose;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& mesh) const {
  // Evaluate comes first: it throws when there is no shared mesh, before the dereference below and
  // before the target is touched.
  Pose pose = Evaluate();
  // The source's uvs and triangles were checked when they were set: copy the
  // mesh whole instead of setting them again. A baked mesh is not skinned.
  Mesh baked = *sharedMesh_;
  // The final assignment replaces the whole target, so its name is carried over here.
  baked.name = mesh.name;
  baked.SetBoneWeights({});
  baked.SetBindposes({});
  baked.SetVertices(std::move(pose.vertices));
  baked.SetNormals(std::move(pose.normals));
  mesh = std::move(baked);
}

Bounds SkinnedMeshRenderer::bounds() const {
  const Transform& self = gameObjectRef().transformRef();
  if (!sharedMesh_) return Bounds(self.position(), Vector3::zero());
  try {
    const Pose pose = Evaluate();
    // An existing mesh without vertices has no first point to start the box from.
    if (pose.vertices.empty()) return Bounds(self.position(), Vector3::zero());
    Vector3 lo = pose.bakedToWorld.MultiplyPoint3x4(pose.vertices[0]), hi = lo;
    for (const Vector3& v : pose.vertices) {
      const Vector3 w = pose.bakedToWorld.MultiplyPoint3x4(v);
      lo = Vector3::Min(lo, w);
      hi = Vector3::Max(hi, w);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
  } catch (const std::exception&) {
    // A broken skeleton still has a place in the world: the unposed mesh.
    return TransformBounds(sharedMesh_->bounds(), self.localToWorldMatrix());
  }
}

void SkinnedMeshRenderer::RemapHandles(const HandleRemap& remap) {
  remap.Apply(bones_);
  remap.Apply(rootBone_);
}
