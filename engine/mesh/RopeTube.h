// A skinned rope tube made by ProceduralMesh::Rope, with its bones at rest.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/mesh/Mesh.h"

// A rope tube with its bones at rest. Bones form a chain (bone i is the
// parent of bone i + 1), all unrotated at rest, bone 0 at the rope root.
struct RopeTube {
  std::shared_ptr<Mesh> mesh;  // bindposes = boneRestPoses[i].inverse()
  // Local-to-root matrix of each bone at rest (root = the rope's own frame,
  // which is also the mesh's frame).
  std::vector<Matrix4x4> boneRestPoses;
  // Each bone's rest position relative to its parent bone (bone 0: to the root).
  std::vector<Vector3> boneLocalPositions;
};
