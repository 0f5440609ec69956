// The robust caps on the real meshes the benchmarks use (the Stanford bunny,
// the Snowden bust, the Stanford dragon), when scripts/fetch-bench-data.sh has
// fetched them; skipped otherwise. Four planes through each mesh's centre:
// every piece of a closed mesh is closed, and the pieces' volumes add up to
// the mesh's.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "cutting/core/CutOptions.h"
#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "engine/log/Debug.h"
#include "tests/cutting/CutTestSupport.h"
#include "tests/cutting/FetchedMeshes.h"

namespace Scindra {
namespace {

class RealMeshCaps : public ::testing::TestWithParam<const char*> {};

TEST_P(RealMeshCaps, EveryPieceOfAClosedMeshIsClosedAndTheVolumesAddUp) {
  if (!std::filesystem::exists(CutTesting::FetchedDataFolder() / GetParam()))
    GTEST_SKIP() << GetParam() << " is not fetched (scripts/fetch-bench-data.sh)";
  Debug::SetConsoleEnabled(false);
  std::string why;
  const std::optional<CutTesting::FetchedMesh> fetched = CutTesting::LoadFetchedMesh(GetParam(), why);
  ASSERT_TRUE(fetched) << why;
  const CutterMesh& mesh = fetched->snapshot;
  const Vector3 centre = fetched->centre;
  const CutTesting::EdgeCheck input = CutTesting::WeldedEdgeCheck(mesh, CutTesting::WeldTolerance(mesh));
  const double whole = CutTesting::SignedVolume(mesh);
  for (const Vector3& normal : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 1, 1)}) {
    SCOPED_TRACE(std::string(GetParam()) + ", normal (" + std::to_string(normal.x) + ", " +
                 std::to_string(normal.y) + ", " + std::to_string(normal.z) + ")");
    CapReport report;
    const auto pieces =
        MeshCut().Cut(mesh, CutterPlane(centre, normal), CutOptions{CapMode::Robust, 1, &report});
    ASSERT_TRUE(pieces);
    double sum = 0;
    for (const CutterMesh& piece : *pieces) {
      const CutTesting::EdgeCheck edges =
          CutTesting::WeldedEdgeCheck(piece, CutTesting::WeldTolerance(piece));
      if (input.open == 0 && input.opposite == 0) {
        EXPECT_EQ(edges.open, 0);
        EXPECT_EQ(edges.opposite, 0);
      }
      sum += CutTesting::SignedVolume(piece);
    }
    // Also for an open input (the bust has holes and crossing shells, so its
    // pieces cannot be closed): the caps of both pieces cancel exactly.
    EXPECT_NEAR(sum, whole, 1e-6 * std::abs(whole));
    if (input.open == 0) {
      EXPECT_EQ(report.openChains, 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fetched, RealMeshCaps,
                         ::testing::Values("bunny.ply", "snowden.ply", "dragon-res1.ply"),
                         [](const ::testing::TestParamInfo<const char*>& mesh) {
                           std::string name = mesh.param;
                           return name.substr(0, name.find_first_of(".-"));
                         });

}  // namespace
}  // namespace Scindra
