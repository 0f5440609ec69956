#include "meshio/MeshGenerators.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace Scindra {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

MeshData Empty() {
  MeshData m;
  m.subMeshes.push_back(SubMesh{"default", "default", {}});
  return m;
}

void AddVertex(MeshData& m, Vector3 p, Vector3 n, Vector2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
}

void AddTriangle(MeshData& m, int32_t a, int32_t b, int32_t c) {
  auto& idx = m.subMeshes[0].indices;
  idx.push_back(a);
  idx.push_back(b);
  idx.push_back(c);
}

// Quad a b c d as the triangles (a, b, c) and (a, c, d). Every generator
// winds its triangles so that cross(b − a, c − a) points outward, along the
// vertex normals: the convention the cut's oriented triangles follow too.
void AddQuad(MeshData& m, int32_t a, int32_t b, int32_t c, int32_t d) {
  AddTriangle(m, a, b, c);
  AddTriangle(m, a, c, d);
}

void Require(bool ok, const char* what) {
  if (!ok) throw std::invalid_argument(what);
}

}  // namespace

MeshData MakeUvSphere(int rings, int segments, float radius) {
  Require(rings >= 2 && segments >= 3 && radius > 0, "MakeUvSphere: rings >= 2, segments >= 3, radius > 0");
  MeshData m = Empty();
  // Rows 0 ... rings from the north pole (y = radius) down; each row has
  // segments + 1 vertices so the uv seam gets its own column.
  for (int r = 0; r <= rings; ++r) {
    const float theta = std::numbers::pi_v<float> * float(r) / float(rings);
    for (int s = 0; s <= segments; ++s) {
      // The seam column repeats the first one's position exactly (sin(2π) is
      // not 0 in floats), so the mesh stays closed for exact comparisons.
      const float phi = s == segments ? 0.0f : kTau * float(s) / float(segments);
      const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      AddVertex(m, r == 0 || r == rings ? Vector3(0, n.y, 0) * radius : n * radius,
                r == 0 || r == rings ? Vector3(0, n.y, 0) : n,
                Vector2(float(s) / float(segments), 1.0f - float(r) / float(rings)));
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const int32_t a = r * row + s, b = a + 1, c = a + row + 1, d = a + row;
      if (r == 0)
        AddTriangle(m, a, c, d);
      else if (r == rings - 1)
        AddTriangle(m, a, b, c);
      else
        AddQuad(m, a, b, c, d);
    }
  }
  return m;
}

MeshData MakeTorus(int rings, int sides, float majorRadius, float minorRadius) {
  Require(rings >= 3 && sides >= 3 && minorRadius > 0 && majorRadius > minorRadius,
          "MakeTorus: rings, sides >= 3, majorRadius > minorRadius > 0");
  MeshData m = Empty();
  for (int i = 0; i <= rings; ++i) {
    const float u = i == rings ? 0.0f : kTau * float(i) / float(rings);  // exact seam, as for the sphere
    const Vector3 centre(majorRadius * std::cos(u), 0, majorRadius * std::sin(u));
    for (int j = 0; j <= sides; ++j) {
      const float v = j == sides ? 0.0f : kTau * float(j) / float(sides);
      const Vector3 n(std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u));
      AddVertex(m, centre + n * minorRadius, n, Vector2(float(i) / float(rings), float(j) / float(sides)));
    }
  }
  const int row = sides + 1;
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < sides; ++j) {
      const int32_t a = i * row + j, b = a + row, c = b + 1, d = a + 1;
      AddQuad(m, a, d, c, b);
    }
  }
  return m;
}

MeshData MakeCylinder(int segments, int stacks, float radius, float height) {
  Require(segments >= 3 && stacks >= 1 && radius > 0 && height > 0,
          "MakeCylinder: segments >= 3, stacks >= 1, radius, height > 0");
  MeshData m = Empty();
  const int row = segments + 1;
  for (int k = 0; k <= stacks; ++k) {
    const float y = height * float(k) / float(stacks);
    for (int s = 0; s <= segments; ++s) {
      const float phi = s == segments ? 0.0f : kTau * float(s) / float(segments);
      const Vector3 n(std::cos(phi), 0, std::sin(phi));
      AddVertex(m, Vector3(n.x * radius, y, n.z * radius), n,
                Vector2(float(s) / float(segments), y / height));
    }
  }
  for (int k = 0; k < stacks; ++k) {
    for (int s = 0; s < segments; ++s) {
      const int32_t a = k * row + s, b = a + 1, c = a + row + 1, d = a + row;
      AddQuad(m, a, d, c, b);
    }
  }
  // End discs: their own vertices, so they carry the flat end normals.
  for (int end = 0; end < 2; ++end) {
    const float y = end == 0 ? 0.0f : height;
    const Vector3 n(0, end == 0 ? -1.0f : 1.0f, 0);
    const int32_t centre = int32_t(m.positions.size());
    AddVertex(m, Vector3(0, y, 0), n, Vector2(0.5f, 0.5f));
    for (int s = 0; s < segments; ++s) {
      const float phi = kTau * float(s) / float(segments);
      AddVertex(m, Vector3(std::cos(phi) * radius, y, std::sin(phi) * radius), n,
                Vector2(0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)));
    }
    for (int s = 0; s < segments; ++s) {
      const int32_t a = centre + 1 + s, b = centre + 1 + (s + 1) % segments;
      if (end == 0)
        AddTriangle(m, centre, a, b);
      else
        AddTriangle(m, centre, b, a);
    }
  }
  return m;
}

MeshData MakeBoxField(int countX, int countZ, float gap) {
  Require(countX >= 1 && countZ >= 1 && gap >= 0, "MakeBoxField: counts >= 1, gap >= 0");
  MeshData m = Empty();
  // The six faces of the unit box: normal, then the corners of the face in a
  // fixed order around it.
  struct Face {
    Vector3 n;
    Vector3 c[4];
  };
  static const Face kFaces[6] = {
      {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
      {{-1, 0, 0}, {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}},
      {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
      {{0, -1, 0}, {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}},
      {{0, 0, 1}, {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}},
      {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
  };
  static const Vector2 kUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int ix = 0; ix < countX; ++ix) {
    for (int iz = 0; iz < countZ; ++iz) {
      const Vector3 origin(float(ix) * (1.0f + gap), 0, float(iz) * (1.0f + gap));
      for (const Face& f : kFaces) {
        const int32_t base = int32_t(m.positions.size());
        for (int k = 0; k < 4; ++k) AddVertex(m, origin + f.c[k], f.n, kUv[k]);
        // Winding: make cross(b − a, c − a) point along the face normal.
        const Vector3 g = Vector3::Cross(f.c[1] - f.c[0], f.c[2] - f.c[0]);
        if (Vector3::Dot(g, f.n) > 0)
          AddQuad(m, base, base + 1, base + 2, base + 3);
        else
          AddQuad(m, base, base + 3, base + 2, base + 1);
      }
    }
  }
  return m;
}

}  // namespace Scindra
