// Drawing benchmarks' scaffolding: one offscreen renderer for the program and
// the loop that draws a frame per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/OffscreenRenderer.h"
#include "engine/render/Camera.h"

namespace Scindra::Bench {

// The program's offscreen renderer, without multisampling, made at the first
// call (a context is slow to make under llvmpipe). Where none can be made,
// skips the benchmark with the reason and returns nullptr.
inline OffscreenRenderer* SharedOffscreen(benchmark::State& state) {
  static std::string error;
  static std::unique_ptr<OffscreenRenderer> offscreen = OffscreenRenderer::Create(error, /*samples=*/0);
  if (!offscreen) state.SkipWithError(("no OpenGL context: " + error).c_str());
  return offscreen.get();
}

// A benchmark of drawing frames: `setUp()` builds what is drawn (after the
// renderer exists), then one warm-up frame (shaders, textures, the font
// atlas), then one frame per iteration, each waited for (glFinish), not read
// back; the engine is reset afterwards. Counters: draws and triangles of the
// last frame, frames a second. Skipped where no GL context can be made.
template <class SetUp>
void DrawFrames(benchmark::State& state, SetUp&& setUp) {
  OffscreenRenderer* offscreen = SharedOffscreen(state);
  if (offscreen == nullptr) return;
  setUp();
  offscreen->Render();
  offscreen->Finish();
  for (auto _ : state) {
    offscreen->Render();
    offscreen->Finish();
  }
  state.counters["draws"] = offscreen->renderer().stats().drawCalls;
  state.counters["triangles"] = static_cast<double>(offscreen->renderer().stats().triangles);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  Engine::Reset();
}

// The drawing baseline of a run: DrawFrames of one camera with nothing to
// draw, on the engine as `fresh()` leaves it.
template <class Fresh>
void DrawOneEmptyCamera(benchmark::State& state, Fresh&& fresh) {
  DrawFrames(state, [&fresh] {
    fresh();
    GameObject::Create("Camera")->AddComponent<Camera>();
  });
}

}  // namespace Scindra::Bench
