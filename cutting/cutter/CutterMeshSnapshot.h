// The snapshot of an engine mesh as the plain arrays a cut reads: the link
// between the engine's Mesh and the engine-free CutterMesh.
#pragma once

#include <memory>

#include "cutting/core/CutterMesh.h"

class Mesh;  // the engine's mesh asset

namespace Scindra {

// Copies of `mesh`'s positions, normals, first uv channel, bone weights and one
// index list per sub-mesh (Triangles stays empty); HasBoneWeight is true when
// the mesh has bone weights. Later changes of the mesh do not reach the
// snapshot. Main thread only (reads the engine mesh). Throws
// std::invalid_argument when `mesh` is empty.
CutterMesh SnapshotMesh(const std::shared_ptr<::Mesh>& mesh);

}  // namespace Scindra
