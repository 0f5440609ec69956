// What every mesh a reader returns must satisfy, checked by the fuzz targets
// of the readers: a reader returns a whole, valid mesh or throws MeshIoError.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "meshio/MeshData.h"

namespace Scindra::Fuzz {

[[noreturn]] inline void Fault(const char* what) {
  std::fprintf(stderr, "fuzz: %s\n", what);
  std::abort();
}

inline void CheckMesh(const MeshData& mesh) {
  const std::size_t n = mesh.positions.size();
  if (mesh.normals.size() != n || mesh.uvs.size() != n) Fault("normals or uvs do not match the vertices");
  if (mesh.TriangleCount() == 0) Fault("a mesh without triangles was returned");
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3& p = mesh.positions[i];
    const Vector3& q = mesh.normals[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(q.x) ||
        !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(mesh.uvs[i].x) ||
        !std::isfinite(mesh.uvs[i].y))
      Fault("a non-finite value was returned");
  }
  for (const SubMesh& s : mesh.subMeshes) {
    if (s.indices.size() % 3 != 0) Fault("a sub-mesh is not whole triangles");
    for (int32_t i : s.indices) {
      if (i < 0 || std::size_t(i) >= n) Fault("an index out of range was returned");
    }
  }
}

}  // namespace Scindra::Fuzz
