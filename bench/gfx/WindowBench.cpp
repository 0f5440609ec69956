// The window path against the offscreen path at the reference portrait
// resolution (1242 x 2208), drawing the viewer scene half a second in, with
// vertical sync off and each iteration waiting for the frame (glFinish):
//
//   BM_OffscreenViewer/S  offscreen into a framebuffer object of S samples;
//                         with S > 0 the frame is resolved too (a screenshot
//                         needs it), not read back
//   BM_WindowViewer/S     the window: S = 4 draws into the same kind of
//                         framebuffer object and resolves it into the window,
//                         S = 0 draws straight into the window; then the swap
//
// Target: BM_WindowViewer/S within 1.2 x BM_OffscreenViewer/S of the same run.
// Needs a display as tall as the window, for example
//   Xvfb :99 -screen 0 1300x2300x24 &
//   DISPLAY=:99 build/release/bench/gfx/scindra_window_bench
// Without one the window benchmarks are skipped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/gfx/GameWindow.h"
#include "engine/gfx/OffscreenRenderer.h"
#include "engine/log/Debug.h"
#include "examples/viewer/ViewerScene.h"

namespace {

constexpr int32_t kWidth = GameWindow::kReferenceWidth, kHeight = GameWindow::kReferenceHeight;

void ViewerHalfASecondIn() {
  Debug::SetConsoleEnabled(false);
  Engine::Reset();
  QualitySettings::SetVSyncCount(0);
  Screen::SetResolution(kWidth, kHeight);
  LoadViewerScene(SCINDRA_ASSETS);
  for (int i = 0; i < 30; ++i) Engine::Frame(1.0f / 60.0f);
}

void BM_OffscreenViewer(benchmark::State& state) {
  std::string error;
  std::unique_ptr<OffscreenRenderer> offscreen =
      OffscreenRenderer::Create(error, static_cast<int32_t>(state.range(0)));
  if (!offscreen) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return;
  }
  ViewerHalfASecondIn();
  auto frame = [&] {
    offscreen->Render();
    offscreen->Resolve();
    offscreen->Finish();
  };
  frame();  // warm-up: shaders, textures, the font atlas
  for (auto _ : state) frame();
  offscreen.reset();
  Engine::Reset();
}
BENCHMARK(BM_OffscreenViewer)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WindowViewer(benchmark::State& state) {
  std::string error;
  std::unique_ptr<GameWindow> window =
      GameWindow::Open("Scindra benchmark", error, static_cast<int32_t>(state.range(0)));
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  window->SetSize(kWidth, kHeight);
  if (window->drawableWidth() != kWidth || window->drawableHeight() != kHeight) {
    state.SkipWithError(("the display gives a " + std::to_string(window->drawableWidth()) + " x " +
                         std::to_string(window->drawableHeight()) + " window, not 1242 x 2208")
                            .c_str());
    return;
  }
  ViewerHalfASecondIn();
  window->PumpEvents();
  auto frame = [&] {
    window->Render();
    window->Present();
    window->Finish();
  };
  frame();
  for (auto _ : state) frame();
  window.reset();
  Engine::Reset();
}
BENCHMARK(BM_WindowViewer)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
