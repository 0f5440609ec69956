// Frame time of the offscreen renderer at the reference portrait resolution
// (1242 x 2208), on whatever GL this machine has (here Mesa's llvmpipe, a
// software rasteriser). Each iteration draws a whole frame and waits for it
// (glFinish); reading the pixels back is not included.
//
//   BM_ClearOnly     baseline of the same run: one camera, nothing to draw
//   BM_ViewerScene   the viewer scene file (board, figure, skinned rope,
//                    dissolving piece, ribbon, confetti, UI label)
//   BM_Triangles20k  28 lit spheres of 720 triangles (20 160 triangles)
//                    filling the view. Target: under 16 ms a frame.
//
// Report BM_ViewerScene and BM_Triangles20k as ratios against BM_ClearOnly.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/OffscreenFrames.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/mesh/ProceduralMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "examples/viewer/ViewerScene.h"

namespace {

constexpr int32_t kWidth = 1242, kHeight = 2208;

using Scindra::Bench::DrawFrames;

void Fresh() {
  Debug::SetConsoleEnabled(false);
  Engine::Reset();
  Screen::SetResolution(kWidth, kHeight);
}

void BM_ClearOnly(benchmark::State& state) { Scindra::Bench::DrawOneEmptyCamera(state, Fresh); }
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ViewerScene(benchmark::State& state) {
  DrawFrames(state, [] {
    Fresh();
    LoadViewerScene(SCINDRA_ASSETS);
    // Half a second in, so that the rope swings and the confetti is in the air.
    for (int i = 0; i < 30; ++i) Engine::Frame(1.0f / 60.0f);
  });
}
BENCHMARK(BM_ViewerScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Triangles20k(benchmark::State& state) {
  DrawFrames(state, [] {
    Fresh();
    auto cameraObject = GameObject::Create("Camera");
    cameraObject->transform()->SetPosition({0, 0, -12});
    cameraObject->AddComponent<Camera>();
    const auto sphere = ProceduralMesh::Sphere(0.5f, 24, 16);  // 720 triangles
    auto material = std::make_shared<Material>("Standard");
    material->SetColor(Color(0.8f, 0.5f, 0.3f, 1));
    for (int i = 0; i < 28; ++i) {
      auto go = GameObject::Create("Sphere");
      go->transform()->SetPosition(
          {static_cast<float>(i % 4) * 1.6f - 2.4f, static_cast<float>(i / 4) * 1.6f - 4.8f, 0});
      go->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
      go->AddComponent<MeshFilter>()->SetSharedMesh(sphere);
      go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
  });
}
BENCHMARK(BM_Triangles20k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
