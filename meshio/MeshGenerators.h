// Generated test and benchmark meshes: closed, welded, with unit normals and
// uvs, one sub-mesh each ("default"). Sizes are in world units.
#pragma once

#include "meshio/MeshData.h"

namespace Scindra {

// A UV sphere of `radius` around the origin: `rings` latitude bands (>= 2)
// and `segments` longitude slices (>= 3); 2·segments·(rings − 1) triangles
// (the bands touching a pole are single triangles).
MeshData MakeUvSphere(int rings, int segments, float radius = 1.0f);

// A torus around the y axis: `rings` steps around the main circle of radius
// `majorRadius`, `sides` steps around the tube of radius `minorRadius`;
// 2·rings·sides triangles.
MeshData MakeTorus(int rings, int sides, float majorRadius = 1.0f, float minorRadius = 0.35f);

// A closed cylinder along the y axis from y = 0 to `height`: `segments` slices
// around, `stacks` bands along (>= 1), both ends closed by fans around a centre
// vertex; 2·segments·stacks + 2·segments triangles. Cut across between two
// bands, every side triangle of that band is split: 4 cut points per segment.
MeshData MakeCylinder(int segments, int stacks, float radius = 1.0f, float height = 1.0f);

// `countX` × `countZ` separate closed unit boxes (12 triangles each, 24
// vertices with face normals) on a grid in the xz plane with `gap` between
// them, all from y = 0 to y = 1: a horizontal cut at y = 0.5 makes one outline
// per box.
MeshData MakeBoxField(int countX, int countZ, float gap = 0.5f);

}  // namespace Scindra
