// One offscreen GL renderer shared by the tests of a program (a context is
// slow to make under llvmpipe), plus pixel helpers. The screen picture tests
// use TestOffscreen too.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/gfx/OffscreenRenderer.h"
#include "engine/math/Color32.h"
#include "engine/resources/Texture2D.h"

// The offscreen renderer of a test suite: Open() in SetUpTestSuite makes it
// (once; where none can be made, skipReason() says why), Close() in
// TearDownTestSuite drops it.
class TestOffscreen {
 public:
  static void Open() {
    if (!renderer_ && skipReason_.empty()) {
      renderer_ = OffscreenRenderer::Create(skipReason_);
      if (!renderer_) skipReason_ = "no OpenGL 3.3 context can be made here: " + skipReason_;
    }
  }
  static void Close() { renderer_.reset(); }
  // nullptr where none could be made.
  static OffscreenRenderer* get() { return renderer_.get(); }
  static const std::string& skipReason() { return skipReason_; }

 private:
  static inline std::unique_ptr<OffscreenRenderer> renderer_;
  static inline std::string skipReason_;
};

class GfxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TestOffscreen::Open(); }
  static void TearDownTestSuite() { TestOffscreen::Close(); }

  void SetUp() override {
    if (!TestOffscreen::get()) GTEST_SKIP() << TestOffscreen::skipReason();
    Engine::Reset();
    Screen::SetResolution(120, 200);
  }
  void TearDown() override { Engine::Reset(); }

  static OffscreenRenderer& offscreen() { return *TestOffscreen::get(); }
  static std::shared_ptr<Texture2D> Capture() { return TestOffscreen::get()->Capture(); }

  // Pixel at a fraction of the image (0, 0 bottom left, 1, 1 top right), as
  // the screen's bottom-left origin counts.
  static Color32 At(const Texture2D& image, float fx, float fy) {
    const int x = static_cast<int>(fx * static_cast<float>(image.width() - 1) + 0.5f);
    const int y = static_cast<int>((1.0f - fy) * static_cast<float>(image.height() - 1) + 0.5f);
    return image.GetPixel32(x, y);
  }
};

inline bool Near(Color32 a, Color32 b, int tolerance = 3) {
  auto d = [](uint8_t x, uint8_t y) { return x > y ? x - y : y - x; };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance &&
         d(a.a, b.a) <= tolerance;
}

inline std::string Describe(Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}
