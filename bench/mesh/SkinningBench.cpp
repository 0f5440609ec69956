// Baking a skinned rope on the CPU: the default rope tube (2016 triangles,
// 1107 vertices, 12 bones) in a bent pose, as a cut of a rope bakes it once
// per request on the main thread. Target: under 0.1 ms per bake.
// The copy of the mesh arrays a snapshot makes is measured beside it as the
// baseline of the same run (report the bake as a ratio against it).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/mesh/ProceduralMesh.h"
#include "engine/mesh/Skinning.h"

namespace {

// Each bone turned 8 degrees about z from its parent: a rope hanging in an arc.
std::vector<Matrix4x4> BentPose(const RopeTube& rope) {
  std::vector<Matrix4x4> bones;
  Matrix4x4 parent = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 30, 0), Vector3::one());
  for (const Vector3& local : rope.boneLocalPositions) {
    parent = parent * Matrix4x4::TRS(local, Quaternion::AngleAxis(8, Vector3::forward()), Vector3::one());
    bones.push_back(parent);
  }
  return bones;
}

void BM_BakeRope(benchmark::State& state) {
  const RopeTube rope = ProceduralMesh::Rope();
  const std::vector<Matrix4x4> bones = BentPose(rope);
  const Matrix4x4 worldToRenderer =
      Matrix4x4::TRS({1, 2, 3}, Quaternion::identity(), Vector3::one()).inverse();
  for (auto _ : state) {
    Skinning::Result r = Skinning::Bake(*rope.mesh, bones, worldToRenderer);
    benchmark::DoNotOptimize(r.vertices.data());
    benchmark::ClobberMemory();
  }
  state.counters["triangles"] = static_cast<double>(rope.mesh->triangles().size() / 3);
  state.counters["bones"] = static_cast<double>(bones.size());
}
BENCHMARK(BM_BakeRope)->Unit(benchmark::kMicrosecond);

// Baseline: copying positions, normals, uvs and bone weights out of the mesh.
void BM_CopyRopeArrays(benchmark::State& state) {
  const RopeTube rope = ProceduralMesh::Rope();
  for (auto _ : state) {
    auto v = rope.mesh->vertices();
    auto n = rope.mesh->normals();
    auto uv = rope.mesh->uv();
    auto w = rope.mesh->boneWeights();
    benchmark::DoNotOptimize(v.data());
    benchmark::DoNotOptimize(n.data());
    benchmark::DoNotOptimize(uv.data());
    benchmark::DoNotOptimize(w.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyRopeArrays)->Unit(benchmark::kMicrosecond);

}  // namespace
