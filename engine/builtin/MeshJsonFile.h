// Reads a mesh written as JSON, the one mesh file that carries bones: made by
// generator scripts for skinned figures (an OBJ file has no bone weights).
//
//   {
//     "name": "Person",                         // optional; the file name by default
//     "vertices":    [x, y, z, ...],            // 3 numbers per vertex, mesh space
//     "normals":     [x, y, z, ...],            // optional; worked out from the triangles
//     "uv":          [u, v, ...],               // optional; (0, 0) for every vertex
//     "boneWeights": [i0, i1, i2, i3, w0, w1, w2, w3, ...],   // optional; 8 numbers per vertex
//     "bindposes":   [[16 numbers, column-major], ...],       // one per bone
//     "subMeshes":   [[a, b, c, ...], ...]      // triangles of each sub-mesh (one material each)
//   }
//
// Faults are std::invalid_argument naming the member and the position: a
// member of the wrong kind or length, a number that is not finite, a bone
// index that is negative or has no bind pose, a triangle index out of range,
// an unknown member, a mesh with no triangle.
//
// Thread-safe: no shared state.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class Mesh;

struct MeshJsonFile {
  // `name` names the mesh when the file does not.
  static std::shared_ptr<Mesh> Parse(std::string_view json, const std::string& name);
};
