// The robust cap mode on outlines the fan cannot fill: slabs of unit cells cut
// across, so that the cap outline is the cells' outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "cutting/core/CutOptions.h"
#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "cutting/core/RobustCap.h"
#include "engine/log/Debug.h"
#include "tests/cutting/CutTestSupport.h"

namespace Scindra {
namespace {

struct Outline {
  const char* what;
  std::vector<std::string> rows;
  int polygons;  // -1: not checked (a pinch point may be walked as one loop or two)
  int holes;
  // Polygons cut into ears rather than tessellated (the simple ones without
  // holes); -1: not checked.
  int clipped;
};

// Columns x rows small rings (3 x 3 cells around an empty one), a cell apart:
// many loops, each island with its hole.
std::vector<std::string> ManyRings(int columns, int rows) {
  std::vector<std::string> out;
  for (int r = 0; r < rows; ++r) {
    for (const char* line : {"###.", "#.#.", "###.", "...."}) {
      std::string row;
      for (int c = 0; c < columns; ++c) row += line;
      out.push_back(row);
    }
  }
  return out;
}

const std::vector<Outline>& Outlines() {
  static const std::vector<Outline> outlines = {
      {"nested squares",
       {"#######", "#.....#", "#.###.#", "#.#.#.#", "#.###.#", "#.....#", "#######"},
       2,
       2,
       0},
      {"ring",
       {"..#####..", ".##...##.", "##.....##", "#.......#", "#.......#", "#.......#", "##.....##",
        ".##...##.", "..#####.."},
       1,
       1,
       0},
      {"several islands", {"##..##..#", "##..##...", ".........", "###...##."}, 5, 0, 5},
      {"comb", {"#########", "#.#.#.#.#", "#.#.#.#.#", "#.#.#.#.#"}, 1, 0, 1},
      {"spiral",
       {"##########", ".........#", "########.#", "#......#.#", "#.####.#.#", "#.#..#.#.#", "#.#....#.#",
        "#.######.#", "#........#", "##########"},
       1,
       0,
       1},
      {"pinch point", {"##..", "##..", "..##", "..##"}, -1, 0, -1},
      {"eighty rings", ManyRings(10, 8), 80, 80, 0},
  };
  return outlines;
}

int Cells(const Outline& o) {
  int n = 0;
  for (const std::string& row : o.rows) n += static_cast<int>(std::count(row.begin(), row.end(), '#'));
  return n;
}

class RobustCapTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::SetConsoleEnabled(false); }
  void TearDown() override { Debug::SetConsoleEnabled(true); }
  MeshCut cut;
};

TEST_F(RobustCapTest, OutlinesOfAnyShapeGiveClosedPiecesOfTheRightVolume) {
  for (const Outline& o : Outlines()) {
    const CutterMesh slab = CutTesting::VoxelSlab(o.rows, true);
    const double cells = Cells(o);
    ASSERT_EQ(CutTesting::OpenEdgeBalance(slab), 0) << o.what;
    ASSERT_NEAR(CutTesting::SignedVolume(slab), cells, 1e-9) << o.what;
    const Vector3 middle(static_cast<float>(o.rows[0].size()) / 2, static_cast<float>(o.rows.size()) / 2,
                         0.5f);
    // Level through the middle of the slab, and tilted (the walls are cut
    // obliquely, the outline is the cells' outline sheared); the tilt keeps
    // the plane inside the slab, z within 0.3 ... 0.7.
    const Vector3 tilted(0.2f / static_cast<float>(o.rows[0].size()),
                         -0.2f / static_cast<float>(o.rows.size()), 1);
    for (const Vector3& normal : {Vector3(0, 0, 1), tilted}) {
      const CutterPlane plane(middle, normal);
      CapReport report;
      const auto pieces = cut.Cut(slab, plane, CutOptions{CapMode::Robust, 1, &report});
      ASSERT_TRUE(pieces) << o.what;
      double volume = 0;
      for (size_t p = 0; p < 2; ++p) {
        const CutterMesh& piece = (*pieces)[p];
        const std::string where = std::string(o.what) + (p == 0 ? ", left" : ", right");
        const CutTesting::EdgeCheck edges =
            CutTesting::WeldedEdgeCheck(piece, CutTesting::WeldTolerance(piece));
        EXPECT_EQ(edges.open, 0) << where;
        EXPECT_EQ(edges.opposite, 0) << where;
        const double v = CutTesting::SignedVolume(piece);
        volume += v;
        const int32_t capList = piece.SubMeshCount() - 1;
        // No overlap: the cap's triangles cover the outline's area once.
        const double capArea = CutTesting::ListArea(piece, capList);
        EXPECT_NEAR(capArea, cells / std::abs(plane.Normal().z), 1e-4 * cells) << where;
        if (normal.x == 0) {
          EXPECT_NEAR(v, cells / 2, 1e-5 * cells) << where;
        }
        // Cap corners: the plane's normal away from the piece, and the bone
        // weight of the cut point they stand on.
        std::map<std::tuple<float, float, float>, std::vector<BoneWeight>> sideWeights;
        const std::vector<int32_t>& sides = piece.GetIndices(0);
        for (const int32_t i : sides) {
          const Vector3& q = piece.Vertices[static_cast<size_t>(i)];
          sideWeights[{q.x, q.y, q.z}].push_back(piece.BoneWeights[static_cast<size_t>(i)]);
        }
        const Vector3 away = p == 0 ? -plane.Normal() : plane.Normal();
        const std::vector<int32_t>& cap = piece.GetIndices(capList);
        for (size_t k = 0; k < cap.size(); k += 3) {
          const Vector3& a = piece.Vertices[static_cast<size_t>(cap[k])];
          const Vector3 g = Vector3::Cross(piece.Vertices[static_cast<size_t>(cap[k + 1])] - a,
                                           piece.Vertices[static_cast<size_t>(cap[k + 2])] - a);
          EXPECT_GE(Vector3::Dot(g, away), 0) << where;
        }
        for (const int32_t i : cap) {
          const Vector3& q = piece.Vertices[static_cast<size_t>(i)];
          EXPECT_EQ(piece.Normals[static_cast<size_t>(i)], away) << where;
          const auto it = sideWeights.find({q.x, q.y, q.z});
          ASSERT_NE(it, sideWeights.end()) << where << ": a cap corner off the outline";
          EXPECT_NE(
              std::find(it->second.begin(), it->second.end(), piece.BoneWeights[static_cast<size_t>(i)]),
              it->second.end())
              << where;
        }
      }
      EXPECT_NEAR(volume, cells, 1e-6 * cells) << o.what;
      if (o.polygons >= 0) {
        EXPECT_EQ(report.polygons, static_cast<size_t>(o.polygons)) << o.what;
      }
      EXPECT_EQ(report.holes, static_cast<size_t>(o.holes)) << o.what;
      if (o.clipped >= 0) {
        EXPECT_EQ(report.clippedPolygons, static_cast<size_t>(o.clipped)) << o.what;
      }
      EXPECT_EQ(report.openChains, 0u) << o.what;
    }
  }
}

TEST_F(RobustCapTest, TheFanOverlapsWhereTheRobustCapDoesNot) {
  // The reason for the mode: a comb is not star-shaped around its centre.
  const Outline& comb = Outlines()[3];
  const CutterMesh slab = CutTesting::VoxelSlab(comb.rows, false);
  const CutterPlane plane({4.5f, 2, 0.5f}, {0, 0, 1});
  const auto fan = cut.Cut(slab, plane);
  const auto robust = cut.Cut(slab, plane, CutOptions{CapMode::Robust});
  ASSERT_TRUE(fan && robust);
  const int32_t capList = (*fan)[0].SubMeshCount() - 1;
  EXPECT_GT(CutTesting::ListArea((*fan)[0], capList), 1.1 * Cells(comb));
  EXPECT_NEAR(CutTesting::ListArea((*robust)[0], capList), Cells(comb), 1e-4);
  // The side triangles are the same ones in both modes (the robust mode only
  // winds split triangles by their source instead of their normals).
  EXPECT_EQ((*fan)[0].GetIndices(0), (*robust)[0].GetIndices(0));
}

TEST_F(RobustCapTest, AnOpenOutlineIsClosedAndReported) {
  // The ring without one of its outer wall faces: the cut outline has a gap,
  // which the cap closes along the missing wall.
  const Outline& ring = Outlines()[1];
  CutterMesh slab = CutTesting::VoxelSlab(ring.rows, false);
  std::vector<int32_t>& idx = slab.GetIndices(0);
  // Drop the two triangles of the face at x = 0 (a wall facing -x) of the cell at (0, 4).
  size_t dropped = 0;
  for (size_t i = 0; i < idx.size();) {
    const Vector3& a = slab.Vertices[static_cast<size_t>(idx[i])];
    const Vector3& b = slab.Vertices[static_cast<size_t>(idx[i + 1])];
    const Vector3& c = slab.Vertices[static_cast<size_t>(idx[i + 2])];
    if (a.x == 0 && b.x == 0 && c.x == 0 && std::min({a.y, b.y, c.y}) == 4) {
      idx.erase(idx.begin() + static_cast<ptrdiff_t>(i), idx.begin() + static_cast<ptrdiff_t>(i) + 3);
      ++dropped;
    } else {
      i += 3;
    }
  }
  ASSERT_EQ(dropped, 2u);
  CapReport report;
  const auto pieces =
      cut.Cut(slab, CutterPlane({4.5f, 4.5f, 0.5f}, {0, 0, 1}), CutOptions{CapMode::Robust, 1, &report});
  ASSERT_TRUE(pieces);
  EXPECT_EQ(report.openChains, 1u);
  EXPECT_EQ(report.holes, 1u);
  EXPECT_NEAR(CutTesting::ListArea((*pieces)[0], 1), Cells(ring), 1e-4);
}

TEST_F(RobustCapTest, NearlyCoincidentEndsAreWeldedAndCrossingOutlinesStillFill) {
  // Two squares given as loose segments: the first with ends a float step
  // apart, the second overlapping it (the odd rule fills where exactly one
  // covers, and the tessellator adds the crossing points).
  const float e = 1e-6f;
  const std::vector<Vector3> points = {
      {0, 0, 0}, {2, 0, 0}, {2 + e, 0, 0}, {2, 2, 0}, {2, 2 + e, 0}, {0, 2, 0}, {0, 2, 0}, {0, e, 0},
      {1, 1, 0}, {3, 1, 0}, {3, 1, 0},     {3, 3, 0}, {3, 3, 0},     {1, 3, 0}, {1, 3, 0}, {1, 1, 0},
  };
  RobustCap cap;
  cap.Build(points, {}, CutterPlane({0, 0, 0}, {0, 0, 1}));
  EXPECT_EQ(cap.Report().weldedPoints, 3u);
  EXPECT_EQ(cap.Report().openChains, 0u);
  EXPECT_EQ(cap.Report().addedPoints, 2u);
  double area = 0;
  for (size_t k = 0; k < cap.TriangleCount(); ++k) {
    const Vector3& a = cap.Positions()[static_cast<size_t>(cap.Triangles()[3 * k])];
    const Vector3 g = Vector3::Cross(cap.Positions()[static_cast<size_t>(cap.Triangles()[3 * k + 1])] - a,
                                     cap.Positions()[static_cast<size_t>(cap.Triangles()[3 * k + 2])] - a);
    EXPECT_GE(g.z, 0);  // facing the normal
    area += 0.5 * g.z;
  }
  EXPECT_NEAR(area, 4 + 4 - 2 * 1, 1e-5);  // the overlap is covered twice: outside under the odd rule
}

}  // namespace
}  // namespace Scindra
