// The fast cut and cap walk against the plain transcription, on random and
// adversarial inputs: the same polygons and the same pieces, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "cutting/core/CapOutlineWalker.h"
#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "engine/log/Debug.h"
#include "tests/cutting/CutTestSupport.h"
#include "tests/cutting/ReferenceCut.h"

namespace Scindra {
namespace {

// Points that collide on purpose: exact duplicates, copies inside and just
// outside the near-equality tolerance, -0 against 0, NaN and infinity.
std::vector<Vector3> PointPool(std::mt19937& rng) {
  std::uniform_int_distribution<int> coord(-2, 2);
  std::vector<Vector3> pool;
  if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
    // A fine lattice of spacing 7e-6 around a grid line: neighbours (also
    // diagonal ones) are nearly equal, two steps apart are not, and many
    // near pairs straddle a grid cell boundary.
    const float origin = std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? 0.0f : 1.0f;
    for (int i = -2; i <= 2; ++i) {
      for (int k = -2; k <= 2; ++k)
        pool.emplace_back(origin + 7e-6f * static_cast<float>(i), 0.0f, 7e-6f * static_cast<float>(k));
    }
    return pool;
  }
  const int distinct = std::uniform_int_distribution<int>(2, 8)(rng);
  for (int i = 0; i < distinct; ++i) {
    pool.emplace_back(static_cast<float>(coord(rng)), 0.0f, static_cast<float>(coord(rng)));
  }
  const size_t base = pool.size();
  for (size_t i = 0; i < base; ++i) {
    const Vector3 p = pool[i];
    switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
      case 0:
        pool.push_back(p + Vector3(4e-6f, 0, 0));
        break;  // nearly equal
      case 1:
        pool.push_back(p + Vector3(6e-6f, 6e-6f, 0));
        break;  // nearly equal, two axes
      case 2:
        pool.push_back(p + Vector3(0, 0, 1.2e-5f));
        break;  // just too far
      case 3:
        pool.push_back({p.x == 0 ? -0.0f : p.x, -0.0f, p.z});
        break;  // minus zero
      case 4:
        pool.push_back(p - Vector3(4e-6f, 0, 3e-6f));
        break;  // nearly equal, across a cell edge
      default:
        break;
    }
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  if (std::uniform_int_distribution<int>(0, 9)(rng) == 0) pool.emplace_back(nan, 0.0f, 0.0f);
  if (std::uniform_int_distribution<int>(0, 19)(rng) == 0)
    pool.emplace_back(std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
  return pool;
}

void ExpectSameWalk(const std::vector<Vector3>& points, const std::string& what) {
  const CutTesting::ReferenceWalk expected = CutTesting::ReferenceCapWalk(points);
  CapOutlineWalker walker;
  bool failed = false;
  try {
    walker.Walk(points);
  } catch (const std::out_of_range&) {
    failed = true;
  }
  ASSERT_EQ(failed, expected.failed) << what;
  ASSERT_EQ(walker.PolygonCount(), expected.polygons.size()) << what;
  for (size_t p = 0; p < expected.polygons.size(); ++p) {
    const auto got = walker.Polygon(p);
    ASSERT_EQ(std::vector<int32_t>(got.begin(), got.end()), expected.polygons[p])
        << what << ", polygon " << p;
  }
}

TEST(ReferenceComparison, CapWalkOnAdversarialOutlines) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 4000; ++round) {
    const std::vector<Vector3> pool = PointPool(rng);
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    const size_t segments = std::uniform_int_distribution<size_t>(0, 24)(rng);
    std::vector<Vector3> points;
    for (size_t s = 0; s < segments; ++s) {
      points.push_back(pool[pick(rng)]);
      points.push_back(pool[pick(rng)]);
    }
    ExpectSameWalk(points, "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

TEST(ReferenceComparison, CapWalkOnShuffledLoops) {
  // Several closed loops and open chains, segments shuffled and flipped at
  // random: the walk needs many passes and many scans from the middle.
  std::mt19937 rng(777);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::pair<Vector3, Vector3>> segs;
    const int loops = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int l = 0; l < loops; ++l) {
      const int m = std::uniform_int_distribution<int>(2, 40)(rng);
      const bool open = std::uniform_int_distribution<int>(0, 3)(rng) == 0;
      std::vector<Vector3> ring;
      for (int k = 0; k < m; ++k) {
        const float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(m);
        ring.emplace_back(static_cast<float>(l) * 10.0f + std::cos(angle), 0.0f, std::sin(angle));
      }
      for (int k = 0; k + (open ? 1 : 0) < m; ++k) {
        Vector3 p = ring[static_cast<size_t>(k)];
        Vector3 q = ring[static_cast<size_t>((k + 1) % m)];
        // Now and then an end that is only nearly its neighbour's.
        if (std::uniform_int_distribution<int>(0, 15)(rng) == 0) q.x += 3e-6f;
        if (std::uniform_int_distribution<int>(0, 1)(rng) == 0) std::swap(p, q);
        segs.emplace_back(p, q);
      }
    }
    std::shuffle(segs.begin(), segs.end(), rng);
    std::vector<Vector3> points;
    for (const auto& [p, q] : segs) {
      points.push_back(p);
      points.push_back(q);
    }
    ExpectSameWalk(points, "round " + std::to_string(round));
    if (HasFailure()) return;
  }
}

// A random triangle soup over a few lattice points (so that cut points
// coincide exactly and nearly), with bone weights now and then, cut by a
// random plane.
CutterMesh RandomMesh(std::mt19937& rng, bool withWeights) {
  std::uniform_int_distribution<int> coord(-2, 2);
  std::uniform_real_distribution<float> unit(-1, 1);
  const int vertexCount = std::uniform_int_distribution<int>(3, 14)(rng);
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<BoneWeight> bw;
  for (int i = 0; i < vertexCount; ++i) {
    Vector3 p(static_cast<float>(coord(rng)), static_cast<float>(coord(rng)), static_cast<float>(coord(rng)));
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
      case 0:
        p.x += 3e-6f;
        break;
      case 1:
        p = {-0.0f, p.y, -0.0f};
        break;
      case 2:
        p.z = std::numeric_limits<float>::quiet_NaN();
        break;
      default:
        break;
    }
    v.push_back(p);
    n.emplace_back(unit(rng), unit(rng), unit(rng));
    uv.emplace_back(unit(rng), unit(rng));
    BoneWeight w;
    w.boneIndex0 = std::uniform_int_distribution<int>(0, 5)(rng);
    w.boneIndex1 = std::uniform_int_distribution<int>(0, 5)(rng);
    w.weight0 = std::uniform_real_distribution<float>(0, 1)(rng);
    w.weight1 = 1 - w.weight0;
    if (std::uniform_int_distribution<int>(0, 5)(rng) == 0) w.weight0 = w.weight1 = 0;
    bw.push_back(w);
  }
  std::uniform_int_distribution<int32_t> vertex(0, vertexCount - 1);
  std::vector<std::vector<int32_t>> subs(static_cast<size_t>(std::uniform_int_distribution<int>(1, 3)(rng)));
  for (auto& sub : subs) {
    const int triangles = std::uniform_int_distribution<int>(0, 12)(rng);
    for (int t = 0; t < 3 * triangles; ++t) sub.push_back(vertex(rng));
  }
  return CutterMesh::FromArrays(v, n, uv, withWeights ? bw : std::vector<BoneWeight>{}, subs);
}

// Runs a cut, turning an out_of_range failure into a marker result.
std::optional<MeshCut::Pieces> CutOrFail(bool& failed, auto&& cut) {
  failed = false;
  try {
    return cut();
  } catch (const std::out_of_range&) {
    failed = true;
    return std::nullopt;
  }
}

TEST(ReferenceComparison, WholeCutsOnRandomMeshes) {
  Debug::SetConsoleEnabled(false);
  std::mt19937 rng(2024);
  const MeshCut cut;
  std::uniform_int_distribution<int> coord(-2, 2);
  std::uniform_real_distribution<float> unit(-1, 1);
  int compared = 0;
  for (int round = 0; round < 3000; ++round) {
    const CutterMesh mesh = RandomMesh(rng, round % 2 == 0);
    // Planes through lattice points along lattice-ish normals hit corners and
    // edges exactly; random ones hit anywhere.
    const bool lattice = round % 3 != 0;
    const Vector3 point = lattice ? Vector3(static_cast<float>(coord(rng)) + 0.5f, 0.25f, 0)
                                  : Vector3(unit(rng), unit(rng), unit(rng));
    const Vector3 normal = lattice
                               ? Vector3(static_cast<float>(coord(rng)), 1, static_cast<float>(coord(rng)))
                               : Vector3(unit(rng), unit(rng), unit(rng));
    const CutterPlane plane(point, normal);
    bool expectedFailed = false, gotFailed = false;
    const auto expected = CutOrFail(expectedFailed, [&] { return CutTesting::ReferenceCut(mesh, plane); });
    const auto got = CutOrFail(gotFailed, [&] { return cut.Cut(mesh, plane); });
    ASSERT_EQ(gotFailed, expectedFailed) << "round " << round;
    ASSERT_EQ(CutTesting::FirstDifference(expected, got), std::nullopt) << "round " << round;
    compared += expected.has_value() ? 1 : 0;
  }
  EXPECT_GT(compared, 1000);  // most rounds really cut something
}

TEST(ReferenceComparison, WholeCutsOfClosedMeshes) {
  Debug::SetConsoleEnabled(false);
  const MeshCut cut;
  const CutterMesh meshes[] = {CutTesting::Cube(1), CutTesting::UvSphere(1, 12, 16),
                               CutTesting::UvSphere(3, 30, 40)};
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> unit(-1, 1);
  for (const CutterMesh& mesh : meshes) {
    for (int round = 0; round < 20; ++round) {
      const CutterPlane plane({unit(rng) * 0.5f, unit(rng) * 0.5f, unit(rng) * 0.5f},
                              {unit(rng), unit(rng), unit(rng)});
      ASSERT_EQ(CutTesting::FirstDifference(CutTesting::ReferenceCut(mesh, plane), cut.Cut(mesh, plane)),
                std::nullopt)
          << "round " << round;
    }
  }
}

// Big results are written past the caches (streaming stores) and sides are
// found four vertices at a time: a sphere whose pieces are far above that size,
// with bone weights; and points at the edge of every side rule (within and just
// beyond 0.00001 of the plane's point, on the plane, -0, NaN, tiny), in every
// position of a block of four. Infinite and near-limit points, whose crossings
// the cut keeps finite where the transcription loses them, only come as
// triangles with three equal corners, which are never split.
TEST(ReferenceComparison, BigResultsAndEdgeSidesMatchTheTranscription) {
  Debug::SetConsoleEnabled(false);
  const MeshCut cut;
  const CutterMesh sphere = CutTesting::UvSphere(1, 150, 400);
  std::vector<BoneWeight> weights(sphere.Vertices.size());
  for (size_t v = 0; v < weights.size(); ++v) {
    weights[v].boneIndex0 = static_cast<int32_t>(v % 3);
    weights[v].weight0 = 0.5f + 0.5f * sphere.Vertices[v].y;
    weights[v].weight1 = 1 - weights[v].weight0;
  }
  const CutterMesh skinned =
      CutterMesh::FromArrays(sphere.Vertices, sphere.Normals, sphere.UVs, weights, {sphere.GetIndices(0)});
  for (const CutterMesh* mesh : {&sphere, &skinned}) {
    const CutterPlane plane({0.1f, 0.2f, -0.05f}, {0.3f, 1, 0.2f});
    ASSERT_EQ(CutTesting::FirstDifference(CutTesting::ReferenceCut(*mesh, plane), cut.Cut(*mesh, plane)),
              std::nullopt);
  }

  const float inf = std::numeric_limits<float>::infinity();
  const float big = std::numeric_limits<float>::max();
  const Vector3 q(0.5f, 0.25f, -1.0f);
  const std::vector<Vector3> edge = {
      q,
      q + Vector3(0, 9e-6f, 0),
      q + Vector3(0, -9e-6f, 0),
      q + Vector3(0, 1.1e-5f, 0),
      q + Vector3(6e-6f, 6e-6f, 6e-6f),
      q + Vector3(3, 0, 0),
      q + Vector3(0, 2, 0),
      q + Vector3(0, -2, 0),
      {-0.0f, 0.25f, -0.0f},
      {std::numeric_limits<float>::quiet_NaN(), 1, 0},
      {1e-30f, 0.25f, -1},
  };
  const std::vector<Vector3> lone = {
      {inf, 1, 0}, {0, inf, 0}, {0, -inf, 0}, {big, big, big}, {-big, -big, 0}};
  std::mt19937 rng(7);
  std::uniform_int_distribution<size_t> pickEdge(0, edge.size() - 1), pickLone(0, lone.size() - 1);
  for (int round = 0; round < 40; ++round) {
    std::vector<Vector3> corners;
    for (int t = 0; t < 25; ++t) {
      if (t % 4 == round % 4) {
        corners.insert(corners.end(), 3, lone[pickLone(rng)]);
      } else {
        for (int c = 0; c < 3; ++c) corners.push_back(edge[pickEdge(rng)]);
      }
    }
    const CutterMesh soup = CutTesting::TriangleSoup(corners);
    const CutterPlane plane(q, round % 2 == 0 ? Vector3(0, 1, 0) : Vector3(0.2f, 1, -0.4f));
    bool expectedFailed = false, gotFailed = false;
    const auto expected = CutOrFail(expectedFailed, [&] { return CutTesting::ReferenceCut(soup, plane); });
    const auto got = CutOrFail(gotFailed, [&] { return cut.Cut(soup, plane); });
    ASSERT_EQ(gotFailed, expectedFailed) << "round " << round;
    ASSERT_EQ(CutTesting::FirstDifference(expected, got), std::nullopt) << "round " << round;
  }
}

}  // namespace
}  // namespace Scindra
