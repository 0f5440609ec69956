// Small meshes and comparisons shared by the cutting tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cutting/CutterMesh.h"
#include "cutting/MeshCut.h"

namespace Scindra::CutTesting {

// One triangle per entry of `positions` (three corners each), sub-mesh 0,
// normals (0, 0, 1), uvs from x and y, no bone weights.
CutterMesh TriangleSoup(const std::vector<Vector3>& positions);

// The cube [-h, h]^3 with four vertices per face, flat outward normals and
// triangles wound so that cross(v1 - v0, v2 - v0) points outward.
CutterMesh Cube(float h);

// A closed UV sphere of radius r with shared vertices: `rings` latitude bands,
// `segments` longitude slices; normals point outward. Two poles plus
// (rings - 1) * segments vertices; 2 * segments * (rings - 1) triangles.
CutterMesh UvSphere(float r, int rings, int segments);

// Signed volume enclosed by the triangles of `m` (positive for outward winding).
double SignedVolume(const CutterMesh& m);

// For every directed edge (by exact positions) the number of uses of a -> b
// minus those of b -> a, summed in absolute value over all edges: 0 for a
// closed, consistently wound triangle soup.
int64_t OpenEdgeBalance(const CutterMesh& m);

// Bitwise equality of every array (NaN compares by its bits); on a difference
// returns a description of the first one.
std::optional<std::string> FirstDifference(const CutterMesh& a, const CutterMesh& b);
std::optional<std::string> FirstDifference(const std::optional<MeshCut::Pieces>& a,
                                           const std::optional<MeshCut::Pieces>& b);

}  // namespace Scindra::CutTesting
