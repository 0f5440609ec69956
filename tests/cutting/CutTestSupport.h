// Small meshes and comparisons shared by the cutting tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cutting/core/CutterMesh.h"
#include "cutting/core/MeshCut.h"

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

// A slab one unit thick (z from 0 to 1) made of unit cells: row r of `rows`
// is y = r, character c is x = c, '#' a filled cell. Every exposed cell face is
// two triangles with their own corners and the face's normal, wound outward.
// With `weights`, each corner gets bone x (as an integer) and bone 100 + y with
// weights that vary across the slab.
CutterMesh VoxelSlab(const std::vector<std::string>& rows, bool weights);

// Open and inconsistently wound edges of a triangle soup once its corners are
// welded: corners closer than `tolerance` are one (transitively). An edge whose
// triangles use it an odd number of times is open; one used an even number of
// times but not as often in each direction has neighbours facing opposite ways.
struct EdgeCheck {
  int64_t open = 0;
  int64_t opposite = 0;
};
EdgeCheck WeldedEdgeCheck(const CutterMesh& m, double tolerance);
// A tolerance for WeldedEdgeCheck: 2^-19 of the largest coordinate.
double WeldTolerance(const CutterMesh& m);

// Sum of the areas of the triangles of index list `list`.
double ListArea(const CutterMesh& m, int32_t list);

// Bitwise equality of every array (NaN compares by its bits); on a difference
// returns a description of the first one.
std::optional<std::string> FirstDifference(const CutterMesh& a, const CutterMesh& b);
std::optional<std::string> FirstDifference(const std::optional<MeshCut::Pieces>& a,
                                           const std::optional<MeshCut::Pieces>& b);

}  // namespace Scindra::CutTesting
