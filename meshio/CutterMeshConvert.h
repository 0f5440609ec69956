// Between file meshes (MeshData) and the cutting core's plain arrays (CutterMesh).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cutting/core/CutterMesh.h"
#include "meshio/MeshData.h"

namespace Scindra {

// The name and material given to the cap sub-mesh of a written piece.
inline constexpr const char* kCapSubMeshName = "cap";

// A snapshot of `mesh` for MeshCut::Cut: copies of its arrays, one index list
// per sub-mesh, no bone weights.
CutterMesh ToCutterMesh(const MeshData& mesh);

// One cut piece as a file mesh. Index list k < sourceSubMeshes.size() keeps
// the name and material of source sub-mesh k; the last list is the cap and is
// named kCapSubMeshName with the material kCapSubMeshName.
MeshData PieceToMeshData(const CutterMesh& piece, const std::vector<SubMesh>& sourceSubMeshes);

// The number of cap polygons in a piece's last index list. The cap fills each
// polygon of m outline points with m fan triangles that all share its centre,
// whose corners are (outline point, next outline point, centre) or that
// reversed; so consecutive cap triangles sharing the same centre make one
// polygon. Two outlines that touch exactly at a centre could be counted as
// one; the count is meant for summaries, not for geometry.
std::size_t CountCapPolygons(const CutterMesh& piece);

}  // namespace Scindra
