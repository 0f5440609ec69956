/*
 * Builds closed and open test meshes from parallel arrays, then measures or compares meshes so
 * that tests can judge a cut by its geometry. The builders fill positions, normals, uvs and one
 * index list side by side and hand them to CutterMesh::FromArrays. Volume and edge checks first
 * join the sub-mesh lists through AllTriangles, so their results do not depend on how triangles
 * are shared among sub-meshes. The comparisons work on raw bytes instead and stop at the first
 * mismatch. The functions share no state, so they can be called in any order.
 */
#include "tests/cutting/CutTestSupport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace Scindra::CutTesting {

// Corner i gets index i, so triangles never share a vertex even where positions repeat.
CutterMesh TriangleSoup(const std::vector<Vector3>& positions) {
  std::vector<Vector3> normals(positions.size(), Vector3(0, 0, 1));
  std::vector<Vector2> uvs;
  std::vector<int32_t> idx;
  for (size_t i = 0; i < positions.size(); ++i) {
    uvs.emplace_back(positions[i].x, positions[i].y);
    idx.push_back(static_cast<int32_t>(i));
  }
  return CutterMesh::FromArrays(positions, normals, uvs, {}, {idx});
}

CutterMesh Cube(float h) {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<int32_t> idx;
  // Each face: outward normal and two in-face axes a, b with cross(a, b) = normal.
  const Vector3 faces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const auto& f : faces) {
    // Taken before the four corners are pushed, so base + k names corner k of this face.
    const auto base = static_cast<int32_t>(v.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
      // The corner is normal plus or minus each axis, scaled by h: the first face with c = (-1,
      // -1) and h = 1 gives (1, -1, -1).
      v.push_back((f[0] + f[1] * c[0] + f[2] * c[1]) * h);
      n.push_back(f[0]);
      uv.emplace_back(0.5f + 0.5f * c[0], 0.5f + 0.5f * c[1]);
    }
    // The quad is split along its 0-2 diagonal. For 0, 1, 2 the two edges are 2a and 2a + 2b
    // (times h), whose cross product points along cross(a, b), the normal.
    for (const int32_t k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
  }
  return CutterMesh::FromArrays(v, n, uv, {}, {idx});
}

CutterMesh UvSphere(float r, int rings, int segments) {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<int32_t> idx;
  v.emplace_back(0, r, 0);
  n.emplace_back(0, 1, 0);
  uv.emplace_back(0.5f, 1);
  // Only the inner rings are made here; the poles are single vertices, the north one at index 0
  // and the south one last.
  for (int i = 1; i < rings; ++i) {
    const double theta = std::numbers::pi * i / rings;
    for (int j = 0; j < segments; ++j) {
      const double phi = 2 * std::numbers::pi * j / segments;
      const Vector3 d(static_cast<float>(std::sin(theta) * std::cos(phi)),
                      static_cast<float>(std::cos(theta)),
                      static_cast<float>(std::sin(theta) * std::sin(phi)));
      v.push_back(d * r);
      n.push_back(d);
      uv.emplace_back(static_cast<float>(j) / segments, 1.0f - static_cast<float>(i) / rings);
    }
  }
  v.emplace_back(0, -r, 0);
  n.emplace_back(0, -1, 0);
  uv.emplace_back(0.5f, 0);
  // Index of slice j on ring i, counted from 1 after the north pole. The modulo closes the ring
  // without a second seam vertex: with 4 segments, ring(2, 4) is 1 + 4 + 0 = 5, the same as
  // ring(2, 0).
  const auto ring = [&](int i, int j) { return 1 + (i - 1) * segments + (j % segments); };
  const auto south = static_cast<int32_t>(v.size() - 1);
  for (int j = 0; j < segments; ++j) {
    // Outward winding in the left-handed frame: cross(v1 - v0, v2 - v0) points out.
    idx.insert(idx.end(), {0, ring(1, j + 1), ring(1, j)});
    // Two triangles per quad between neighbouring rings. With two rings there is one inner ring,
    // this loop does not run, and the two pole fans meet directly.
    for (int i = 1; i < rings - 1; ++i) {
      idx.insert(idx.end(), {ring(i, j), ring(i, j + 1), ring(i + 1, j + 1)});
      idx.insert(idx.end(), {ring(i, j), ring(i + 1, j + 1), ring(i + 1, j)});
    }
    idx.insert(idx.end(), {ring(rings - 1, j), ring(rings - 1, j + 1), south});
  }
  return CutterMesh::FromArrays(v, n, uv, {}, {idx});
}

namespace {

// Every triangle of every sub-mesh, as one index list.
std::vector<int32_t> AllTriangles(const CutterMesh& m) {
  // Callers read the joined list in threes, so each sub-mesh list must hold whole triangles; a
  // leftover index would shift the corners of the lists after it.
  std::vector<int32_t> all;
  for (int32_t s = 0; s < m.SubMeshCount(); ++s)
    all.insert(all.end(), m.GetIndices(s).begin(), m.GetIndices(s).end());
  return all;
}

}  // namespace

// Sums the signed tetrahedra between the origin and each triangle, dot(a, cross(b, c)) / 6. On a
// closed mesh the parts outside the surface cancel, so Cube(1) gives about 8; on an open one the
// result depends on where the origin lies.
double SignedVolume(const CutterMesh& m) {
  const std::vector<int32_t> t = AllTriangles(m);
  double vol = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vector3& a = m.Vertices[static_cast<size_t>(t[i])];
    const Vector3& b = m.Vertices[static_cast<size_t>(t[i + 1])];
    const Vector3& c = m.Vertices[static_cast<size_t>(t[i + 2])];
    const Vector3 x = Vector3::Cross(b, c);
    vol +=
        (static_cast<double>(a.x) * x.x + static_cast<double>(a.y) * x.y + static_cast<double>(a.z) * x.z) /
        6.0;
  }
  return vol;
}

int64_t OpenEdgeBalance(const CutterMesh& m) {
  using Key = std::tuple<float, float, float>;
  // Adding 0.0f turns -0.0 into 0.0, so keys hold one form of zero. Coordinates must not be NaN,
  // which would break the ordering the map relies on.
  const auto key = [](const Vector3& p) { return Key(p.x + 0.0f, p.y + 0.0f, p.z + 0.0f); };
  std::map<std::pair<Key, Key>, int64_t> balance;
  const std::vector<int32_t> t = AllTriangles(m);
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    for (int e = 0; e < 3; ++e) {
      const Key a = key(m.Vertices[static_cast<size_t>(t[i + static_cast<size_t>(e)])]);
      const Key b = key(m.Vertices[static_cast<size_t>(t[i + static_cast<size_t>((e + 1) % 3)])]);
      // An edge between two corners at the same position has no direction to balance.
      if (a == b) continue;
      // Both directions share one entry, stored smaller key first. Two neighbours with matching
      // winding run along their edge in opposite directions and add up to 0.
      if (a < b)
        ++balance[{a, b}];
      else
        --balance[{b, a}];
    }
  }
  int64_t open = 0;
  // The absolute value keeps a surplus on one edge from hiding a deficit on another; a lone
  // triangle gives 3.
  for (const auto& [edge, count] : balance) open += std::llabs(count);
  return open;
}

CutterMesh VoxelSlab(const std::vector<std::string>& rows, bool weights) {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<BoneWeight> bw;
  std::vector<int32_t> idx;
  // Anything off the slab counts as empty, including places past the end of a shorter row, so rows
  // may differ in length and border faces stay exposed.
  const auto filled = [&](int x, int y, int z) {
    if (z != 0 || y < 0 || y >= static_cast<int>(rows.size())) return false;
    const std::string& row = rows[static_cast<size_t>(y)];
    return x >= 0 && x < static_cast<int>(row.size()) && row[static_cast<size_t>(x)] == '#';
  };
  // Each face: outward normal and two in-face axes a, b with cross(a, b) = normal.
  const Vector3 faces[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x) {
      if (!filled(x, y, 0)) continue;
      const Vector3 centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0.5f);
      for (const auto& f : faces) {
        // The normal's components are -1, 0 or 1, so they step straight to the neighbouring cell.
        // A face between two filled cells is left out, which keeps the inside of the slab free of
        // walls.
        if (filled(x + static_cast<int>(f[0].x), y + static_cast<int>(f[0].y), static_cast<int>(f[0].z)))
          continue;
        const auto base = static_cast<int32_t>(v.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
          // Half a unit from the centre in each axis lands on whole coordinates: cell (2, 0),
          // first face, c = (-1, -1) gives (3, 0, 0).
          const Vector3 p = centre + (f[0] + f[1] * c[0] + f[2] * c[1]) * 0.5f;
          v.push_back(p);
          n.push_back(f[0]);
          uv.emplace_back(p.x, p.y + p.z);
          // Weights depend on the position alone, so corners that meet from different faces or
          // cells agree. At z = 0 they are 0.25 and 0.75, at z = 1 the reverse, and they sum to 1.
          BoneWeight w;
          w.boneIndex0 = static_cast<int32_t>(p.x);
          w.boneIndex1 = 100 + static_cast<int32_t>(p.y);
          w.weight0 = 0.25f + 0.5f * p.z;
          w.weight1 = 1 - w.weight0;
          bw.push_back(w);
        }
        for (const int32_t k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
      }
    }
  }
  return CutterMesh::FromArrays(v, n, uv, weights ? bw : std::vector<BoneWeight>{}, {idx});
}

// The result is 16 to 32 float steps at the largest coordinate, so it follows the mesh's scale. A
// mesh without vertices gives 0.
double WeldTolerance(const CutterMesh& m) {
  double maxAbs = 0;
  for (const Vector3& p : m.Vertices) {
    maxAbs = std::max({maxAbs, std::abs(double(p.x)), std::abs(double(p.y)), std::abs(double(p.z))});
  }
  return maxAbs / 524288.0;
}

// Welds corners with a union-find over a spatial grid, then sorts the directed edges and counts
// each run of equal ones.
EdgeCheck WeldedEdgeCheck(const CutterMesh& m, double tolerance) {
  const size_t count = m.Vertices.size();
  std::vector<int32_t> parent(count);
  std::iota(parent.begin(), parent.end(), 0);
  // Returns the root of a's group and shortens the path on the way by pointing visited entries at
  // their grandparents.
  const auto find = [&](int32_t a) {
    while (parent[size_t(a)] != a) a = parent[size_t(a)] = parent[size_t(parent[size_t(a)])];
    return a;
  };
  // Grid cells four tolerances wide; the neighbours are looked at only near a border.
  const double h = std::max(tolerance, 1e-300) * 4;
  // Colliding hashes only cost time, since the map still compares the whole cell tuple.
  struct KeyHash {
    size_t operator()(const std::tuple<int64_t, int64_t, int64_t>& k) const {
      return std::hash<int64_t>()(std::get<0>(k) * 73856093 ^ std::get<1>(k) * 19349663 ^
                                  std::get<2>(k) * 83492791);
    }
  };
  std::unordered_map<std::tuple<int64_t, int64_t, int64_t>, std::vector<int32_t>, KeyHash> grid;
  grid.reserve(count);
  // Rounds down rather than toward zero, so the cells on both sides of 0 have the same width.
  const auto cell = [&](double v) { return static_cast<int64_t>(std::floor(v / h)); };
  for (size_t i = 0; i < count; ++i) {
    const Vector3& p = m.Vertices[i];
    const double c[3] = {p.x, p.y, p.z};
    int64_t lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
      // The search box is two tolerances wide and a cell four, so it normally touches at most two
      // cells per axis. With tolerance 1, c = 2 stays in cell 0, while c = 3.5 spans 2.5 to 4.5
      // and needs cells 0 and 1.
      lo[a] = cell(c[a] - tolerance);
      hi[a] = cell(c[a] + tolerance);
    }
    for (int64_t x = lo[0]; x <= hi[0]; ++x) {
      for (int64_t y = lo[1]; y <= hi[1]; ++y) {
        for (int64_t z = lo[2]; z <= hi[2]; ++z) {
          const auto it = grid.find({x, y, z});
          if (it == grid.end()) continue;
          for (const int32_t q : it->second) {
            const Vector3& o = m.Vertices[size_t(q)];
            const double dx = double(o.x) - c[0], dy = double(o.y) - c[1], dz = double(o.z) - c[2];
            if (dx * dx + dy * dy + dz * dz > tolerance * tolerance) continue;
            const int32_t ra = find(int32_t(i)), rb = find(q);
            // The smaller index becomes the root. Joining roots rather than the two vertices is
            // what makes the weld transitive.
            if (ra != rb) parent[size_t(std::max(ra, rb))] = std::min(ra, rb);
          }
        }
      }
    }
    // Filed only after the search, so a vertex meets just the earlier ones and each pair is tested
    // once.
    grid[{cell(c[0]), cell(c[1]), cell(c[2])}].push_back(int32_t(i));
  }
  // Directed edges between welded corners: (low, high) and whether it runs low -> high.
  std::vector<uint64_t> edges;
  const std::vector<int32_t> t = AllTriangles(m);
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    for (int e = 0; e < 3; ++e) {
      const int32_t a = find(t[i + size_t(e)]), b = find(t[i + size_t((e + 1) % 3)]);
      // The edge collapsed in the weld, so it borders nothing.
      if (a == b) continue;
      const auto lo = uint64_t(std::min(a, b)), hi = uint64_t(std::max(a, b));
      // Vertex indices need at most 31 bits, so both ends and the direction bit fit in 64. An edge
      // from 5 to 2 packs as low 2, high 5, bit 0.
      edges.push_back((lo << 32 | hi) << 1 | (a < b ? 1 : 0));
    }
  }
  std::sort(edges.begin(), edges.end());
  EdgeCheck out;
  for (size_t i = 0; i < edges.size();) {
    size_t j = i;
    int64_t forward = 0, backward = 0;
    // Shifting out the direction bit groups both directions of an edge, which the sort has placed
    // next to each other.
    while (j < edges.size() && edges[j] >> 1 == edges[i] >> 1) {
      (edges[j] & 1 ? forward : backward) += 1;
      ++j;
    }
    // One use each way is a sound edge and counts as neither; a single use is open, and two uses
    // in the same direction are opposite.
    if ((forward + backward) % 2 == 1) {
      ++out.open;
    } else if (forward != backward) {
      ++out.opposite;
    }
    i = j;
  }
  return out;
}

// Half the length of the cross product of two edges is a triangle's area, whatever its winding;
// collapsed triangles add nothing. List 0 of Cube(1) gives about 24.
double ListArea(const CutterMesh& m, int32_t list) {
  const std::vector<int32_t>& t = m.GetIndices(list);
  double area = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vector3& a = m.Vertices[size_t(t[i])];
    const Vector3 g = Vector3::Cross(m.Vertices[size_t(t[i + 1])] - a, m.Vertices[size_t(t[i + 2])] - a);
    area += 0.5 * std::sqrt(double(g.x) * g.x + double(g.y) * g.y + double(g.z) * g.z);
  }
  return area;
}

namespace {

// Compares bytes, so 0.0 and -0.0 differ while NaNs with equal bits match. T must have no padding,
// whose bytes would be compared too.
template <typename T>
std::optional<std::string> CompareArray(const char* name, const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) {
    return std::string(name) + ": sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) return std::string(name) + ": entry " + std::to_string(i);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FirstDifference(const CutterMesh& a, const CutterMesh& b) {
  if (auto d = CompareArray("Vertices", a.Vertices, b.Vertices)) return d;
  if (auto d = CompareArray("Normals", a.Normals, b.Normals)) return d;
  if (auto d = CompareArray("UVs", a.UVs, b.UVs)) return d;
  if (auto d = CompareArray("BoneWeights", a.BoneWeights, b.BoneWeights)) return d;
  if (auto d = CompareArray("Triangles", a.Triangles, b.Triangles)) return d;
  // Checked before the lists, so that the loop asks both meshes only for sub-meshes they have.
  if (a.SubMeshCount() != b.SubMeshCount()) return std::string("SubMeshCount");
  for (int32_t s = 0; s < a.SubMeshCount(); ++s) {
    if (auto d = CompareArray(("sub-mesh " + std::to_string(s)).c_str(), a.GetIndices(s), b.GetIndices(s)))
      return d;
  }
  return std::nullopt;
}

std::optional<std::string> FirstDifference(const std::optional<MeshCut::Pieces>& a,
                                           const std::optional<MeshCut::Pieces>& b) {
  if (a.has_value() != b.has_value()) return std::string("one result is none, the other is not");
  // Two missing results count as equal, so a test that expects a cut must also check that there is
  // one.
  if (!a) return std::nullopt;
  for (size_t p = 0; p < 2; ++p) {
    if (auto d = FirstDifference((*a)[p], (*b)[p])) return (p == 0 ? "left piece, " : "right piece, ") + *d;
  }
  return std::nullopt;
}

}  // namespace Scindra::CutTesting
