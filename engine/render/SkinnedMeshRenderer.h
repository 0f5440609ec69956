// Draws a skinned mesh deformed by a list of bone transforms (linear blend
// skinning with the mesh's bind poses and bone weights).
//
// `bones` lists the transforms in the mesh's bone order (bone i of a weight
// is bones[i], whose bind pose is bindposes[i]); `rootBone` is the top of the
// bone tree (what a clone of the skeleton starts from). The renderer's own
// transform does not move the vertices, its bones do; but BakeMesh reports
// the pose in the renderer's own frame WITH the renderer's world (lossy)
// scale applied, as the engine it stands for does:
//   baked = S * rendererWorldToLocal * sum_i(w_i * bone_i localToWorld * bindpose_i * v)
// where S is the scale matrix of the renderer's lossyScale.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Renderer.h"

class Transform;

class SkinnedMeshRenderer final : public Renderer {
 public:
  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(const SkinnedMeshRenderer& other) = default;

  std::shared_ptr<Mesh> sharedMesh() const { return sharedMesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh_ = std::move(mesh); }
  // Entries may read empty (a destroyed bone): BakeMesh then refuses.
  std::vector<Handle<Transform>> bones() const { return bones_; }
  void SetBones(std::vector<Handle<Transform>> bones) { bones_ = std::move(bones); }
  Handle<Transform> rootBone() const { return rootBone_; }
  void SetRootBone(Handle<Transform> rootBone) { rootBone_ = rootBone; }

  // Writes the current pose into `mesh`: positions and normals as above, the
  // shared mesh's uvs, sub-meshes and triangles; no bone weights or bind
  // poses (a baked mesh is static). `mesh` keeps its name. Throws, leaving
  // `mesh` unchanged: std::logic_error when there is no shared mesh;
  // std::invalid_argument when a bone entry is empty or the bone count
  // differs from the bind pose count (a renderer with no bones at all draws
  // the mesh unskinned: baked = S * v).
  void BakeMesh(Mesh& mesh) const;

  // The world box of the current pose (of the unposed mesh under the
  // renderer's transform when the pose cannot be baked).
  Bounds bounds() const override;

  // Rewrites bones and rootBone into a cloned tree.
  void RemapHandles(const HandleRemap& remap) override;

 private:
  // The baked positions and normals in the renderer's scaled frame, and the
  // matrix from that frame to the world.
  struct Pose {
    std::vector<Vector3> vertices, normals;
    Matrix4x4 bakedToWorld;
  };
  Pose Evaluate() const;

  std::shared_ptr<Mesh> sharedMesh_;
  std::vector<Handle<Transform>> bones_;
  Handle<Transform> rootBone_;

  SCINDRA_FIELDS_DERIVED(SkinnedMeshRenderer, Renderer, sharedMesh_, bones_, rootBone_)
};
