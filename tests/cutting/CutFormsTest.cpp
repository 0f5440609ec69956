// The other forms of the cut give the pieces of the plain one-thread cut, bit
// for bit: on several threads, and into reused pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cutting/core/CutOptions.h"
#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "engine/log/Debug.h"
#include "tests/cutting/CutTestSupport.h"

namespace Scindra {
namespace {

// A sphere big enough to be shared among eight threads, its triangles dealt
// unevenly into three sub-meshes, with bone weights.
CutterMesh BigSkinnedSphere() {
  const CutterMesh sphere = CutTesting::UvSphere(1, 160, 520);
  const std::vector<int32_t>& all = sphere.GetIndices(0);
  std::vector<std::vector<int32_t>> lists(3);
  for (size_t i = 0; i < all.size(); i += 3) {
    const size_t list = (i / 3) % 7 == 0 ? 0 : ((i / 3) % 7 < 3 ? 1 : 2);
    lists[list].insert(lists[list].end(), all.begin() + static_cast<ptrdiff_t>(i),
                       all.begin() + static_cast<ptrdiff_t>(i) + 3);
  }
  std::vector<BoneWeight> weights(sphere.Vertices.size());
  for (size_t v = 0; v < weights.size(); ++v) {
    weights[v].boneIndex0 = static_cast<int32_t>(v % 5);
    weights[v].boneIndex1 = 7;
    weights[v].weight0 = 0.5f + 0.5f * sphere.Vertices[v].x;
    weights[v].weight1 = 1 - weights[v].weight0;
  }
  return CutterMesh::FromArrays(sphere.Vertices, sphere.Normals, sphere.UVs, weights, lists);
}

class CutFormsTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::SetConsoleEnabled(false); }
  void TearDown() override { Debug::SetConsoleEnabled(true); }
  MeshCut cut;
};

TEST_F(CutFormsTest, ThreadsAndReusedPiecesGiveTheOneThreadPieces) {
  const CutterMesh sphere = BigSkinnedSphere();
  ASSERT_GT(sphere.Vertices.size(), 80000u);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(-1, 1);
  MeshCut::Pieces reused;  // kept across all cuts below, of changing sizes
  for (int round = 0; round < 2; ++round) {
    const CutterPlane plane({unit(rng) * 0.6f, unit(rng) * 0.6f, unit(rng) * 0.6f},
                            {unit(rng), unit(rng), unit(rng)});
    for (const CapMode caps : {CapMode::Fan, CapMode::Robust}) {
      const auto expected = cut.Cut(sphere, plane, CutOptions{caps});
      ASSERT_TRUE(expected);
      for (const int threads : {2, 3, 8}) {
        EXPECT_EQ(CutTesting::FirstDifference(expected, cut.Cut(sphere, plane, CutOptions{caps, threads})),
                  std::nullopt)
            << "round " << round << ", " << threads << " threads";
      }
      for (const int threads : {1, 4}) {
        ASSERT_TRUE(cut.Cut(sphere, plane, reused, CutOptions{caps, threads}));
        EXPECT_EQ(CutTesting::FirstDifference(expected, std::optional<MeshCut::Pieces>(reused)), std::nullopt)
            << "round " << round << ", reused, " << threads << " threads";
      }
    }
  }
  // A plane that misses leaves the reused pieces as they were.
  const std::vector<Vector3> before = reused[0].Vertices;
  EXPECT_FALSE(cut.Cut(sphere, CutterPlane({0, 5, 0}, {0, 1, 0}), reused, CutOptions{CapMode::Fan, 4}));
  EXPECT_EQ(reused[0].Vertices, before);
  // A small mesh after a big one: the pieces then hold just its corners.
  const CutterMesh cube = CutTesting::Cube(1);
  const CutterPlane across({0, 0.2f, 0}, {0, 1, 0.1f});
  ASSERT_TRUE(cut.Cut(cube, across, reused));
  EXPECT_EQ(CutTesting::FirstDifference(cut.Cut(cube, across), std::optional<MeshCut::Pieces>(reused)),
            std::nullopt);
  EXPECT_FALSE(reused[0].HasBoneWeight());
}

// Threaded cuts asked for from several threads at once: one of them has the
// kept helper threads, the others start helpers of their own; a later cut
// asking for more helpers than before grows the kept ones. All give the
// one-thread pieces.
TEST_F(CutFormsTest, ThreadedCutsFromSeveralThreadsAtOnceGiveTheOneThreadPieces) {
  const CutterMesh sphere = BigSkinnedSphere();
  const CutterPlane planes[3] = {CutterPlane({0.1f, 0, 0}, {1, 0.2f, 0}),
                                 CutterPlane({0, -0.2f, 0}, {0, 1, 0}),
                                 CutterPlane({0, 0, 0.3f}, {0.3f, 0.3f, 1})};
  std::optional<MeshCut::Pieces> expected[3];
  for (size_t i = 0; i < 3; ++i) expected[i] = cut.Cut(sphere, planes[i], CutOptions{CapMode::Robust});
  std::optional<MeshCut::Pieces> got[3][2];
  std::vector<std::thread> callers;
  for (size_t i = 0; i < 3; ++i) {
    callers.emplace_back([&, i] {
      for (size_t round = 0; round < 2; ++round) {
        const int threads = round == 0 ? 3 : 8;
        got[i][round] = cut.Cut(sphere, planes[i], CutOptions{CapMode::Robust, threads});
      }
    });
  }
  for (std::thread& t : callers) t.join();
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(expected[i]);
    for (size_t round = 0; round < 2; ++round) {
      EXPECT_EQ(CutTesting::FirstDifference(expected[i], got[i][round]), std::nullopt)
          << "plane " << i << ", round " << round;
    }
  }
}

TEST_F(CutFormsTest, ABadIndexFailsAlikeOnAnyNumberOfThreads) {
  CutterMesh sphere = BigSkinnedSphere();
  sphere.GetIndices(2)[90001] = -7;
  sphere.GetIndices(1)[5] = static_cast<int32_t>(sphere.Vertices.size());
  const CutterPlane plane({0, 0.1f, 0}, {0, 1, 0});
  std::string messages[2];
  for (const int threads : {1, 8}) {
    try {
      (void)cut.Cut(sphere, plane, CutOptions{CapMode::Fan, threads});
      ADD_FAILURE() << threads << " threads: no error";
    } catch (const std::out_of_range& e) {
      messages[threads == 1 ? 0 : 1] = e.what();
    }
  }
  EXPECT_NE(messages[0].find("position 5 of sub-mesh 1"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[1], messages[0]);
}

}  // namespace
}  // namespace Scindra
