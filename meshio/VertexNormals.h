// Area-weighted vertex normals for meshes whose file carries none.
#pragma once

#include "meshio/MeshData.h"

namespace Scindra {

// Fills mesh.normals (resized to the vertex count): each vertex gets the
// normalised sum of the geometric normals of the triangles around it, each
// weighted by its triangle's area (the un-normalised cross product). Sums are
// kept in double so that tiny triangles (a mesh in metres, edges of 0.1 mm)
// still give a direction. A vertex that no triangle with area touches gets
// (0, 0, 0). Indices must be valid (the readers check them first).
void ComputeAreaWeightedNormals(MeshData& mesh);

// The same, but vertices that share a position slot in `positionOf` (for
// instance the OBJ position index of a vertex split at a uv seam) share one
// normal. positionOf[v] < slotCount for every vertex v.
void ComputeAreaWeightedNormals(MeshData& mesh, const std::vector<int32_t>& positionOf,
                                std::size_t slotCount);

}  // namespace Scindra
