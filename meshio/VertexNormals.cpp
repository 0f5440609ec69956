/*
 * Computes vertex normals in two passes that share one array of sums. The first adds each
 * triangle's cross product to the slots of its three corners; the second normalises the slot's sum
 * for each vertex. The one-argument form gives each vertex a slot of its own.
 */
#include "meshio/VertexNormals.h"

#include <cmath>

namespace Scindra {
namespace {

struct Sum {
  double x = 0, y = 0, z = 0;
};

}  // namespace

void ComputeAreaWeightedNormals(MeshData& mesh, const std::vector<int32_t>& positionOf,
                                std::size_t slotCount) {
  std::vector<Sum> sums(slotCount);
  const auto& p = mesh.positions;
  for (const SubMesh& sub : mesh.subMeshes) {
    // Steps by whole triangles; one or two leftover indices are ignored.
    for (std::size_t i = 0; i + 2 < sub.indices.size(); i += 3) {
      const Vector3& a = p[sub.indices[i]];
      const Vector3& b = p[sub.indices[i + 1]];
      const Vector3& c = p[sub.indices[i + 2]];
      // Converting before subtracting keeps the edges in double precision.
      const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
      const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
      // Twice the triangle's area times its unit normal: larger faces weigh more.
      const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
      for (int k = 0; k < 3; ++k) {
        Sum& s = sums[positionOf[sub.indices[i + k]]];
        s.x += nx;
        s.y += ny;
        s.z += nz;
      }
    }
  }
  mesh.normals.assign(p.size(), Vector3::zero());
  for (std::size_t v = 0; v < p.size(); ++v) {
    const Sum& s = sums[positionOf[v]];
    const double len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    // A vertex whose sum is zero or not finite keeps the zero normal assigned above, which avoids
    // a division by zero.
    if (len > 0.0 && std::isfinite(len)) {
      mesh.normals[v] = Vector3(float(s.x / len), float(s.y / len), float(s.z / len));
    }
  }
}

void ComputeAreaWeightedNormals(MeshData& mesh) {
  std::vector<int32_t> identity(mesh.positions.size());
  for (std::size_t v = 0; v < identity.size(); ++v) identity[v] = int32_t(v);
  ComputeAreaWeightedNormals(mesh, identity, identity.size());
}

}  // namespace Scindra
