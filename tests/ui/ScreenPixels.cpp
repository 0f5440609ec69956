// Each screen draws: offscreen renders (Mesa's llvmpipe) of the splash, the
// game overlay, the clear and failed panels and the debug panel, compared
// with committed reference pictures within a tolerance. Skips where no GL
// context can be made. SCINDRA_UPDATE_SCREEN_REFERENCES=1 rewrites the
// references (look at them before committing); SCINDRA_SCREEN_PICTURES=DIR
// draws the same screens at 621 x 1104 into DIR instead (the README's pictures).
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/gfx/OffscreenRenderer.h"
#include "engine/gfx/PngWriter.h"
#include "engine/math/Color32.h"
#include "engine/resources/Texture2D.h"
#include "services/StageTransManager.h"
#include "tests/engine/gfx/GfxTestSupport.h"
#include "tests/ui/ScreenTestSupport.h"

using namespace screens_test;

namespace {

class ScreenPixels : public ScreenTest {
 protected:
  static void SetUpTestSuite() { TestOffscreen::Open(); }
  static void TearDownTestSuite() { TestOffscreen::Close(); }

  void SetUp() override {
    if (!TestOffscreen::get()) GTEST_SKIP() << TestOffscreen::skipReason();
    ScreenTest::SetUp();
    InMemoryStore();
  }

  static const char* PicturesDir() {
    const char* dir = std::getenv("SCINDRA_SCREEN_PICTURES");
    return dir != nullptr && *dir != '\0' ? dir : nullptr;
  }
  static void SmallScreen() {
    if (PicturesDir()) {
      Screen::SetResolution(621, 1104);
    } else {
      Screen::SetResolution(270, 480);
    }
  }

  // Renders the current frame and compares it with reference/<name>.png:
  // at most 1 % of the pixels may differ by more than 40 in a channel, and
  // the mean difference must stay under 3.
  static void ExpectLooksLike(const std::string& name) {
    TestOffscreen::get()->Render();
    const std::shared_ptr<Texture2D> image = TestOffscreen::get()->Capture();
    ASSERT_TRUE(image);
    if (const char* dir = PicturesDir()) {
      std::string error;
      ASSERT_TRUE(PngWriter::Write(*image, std::string(dir) + "/" + name + ".png", error)) << error;
      return;
    }
    const std::string path = std::string(SCINDRA_UI_TEST_REFERENCES) + "/" + name + ".png";
    if (const char* update = std::getenv("SCINDRA_UPDATE_SCREEN_REFERENCES"); update && *update == '1') {
      std::string error;
      ASSERT_TRUE(PngWriter::Write(*image, path, error)) << error;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no reference picture " << path;
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    const std::shared_ptr<Texture2D> reference = Texture2D::FromImage(bytes.str(), name, error);
    ASSERT_TRUE(reference) << error;
    ASSERT_EQ(reference->width(), image->width());
    ASSERT_EQ(reference->height(), image->height());
    int64_t sum = 0;
    int64_t off = 0;
    const int64_t pixels = int64_t(image->width()) * image->height();
    for (int32_t y = 0; y < image->height(); ++y) {
      for (int32_t x = 0; x < image->width(); ++x) {
        const Color32 a = image->GetPixel32(x, y), b = reference->GetPixel32(x, y);
        const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        sum += d;
        off += d > 40;
      }
    }
    EXPECT_LE(off * 100, pixels) << name << ": " << off << " of " << pixels << " pixels differ";
    EXPECT_LT(double(sum) / double(pixels), 3.0) << name;
  }
};

}  // namespace

TEST_F(ScreenPixels, Splash) {
  SmallScreen();
  LoadStart();
  Seconds(1.0f);
  ExpectLooksLike("splash");
}

TEST_F(ScreenPixels, Game) {
  SmallScreen();
  StartInStage();
  Frames(2);
  ExpectLooksLike("game");
}

TEST_F(ScreenPixels, ClearWithConfetti) {
  SmallScreen();
  StartInStage();
  Variables::screenState = ScreenState::Clear;
  Seconds(1.4f);
  ExpectLooksLike("clear");
}

TEST_F(ScreenPixels, Failed) {
  SmallScreen();
  StartInStage();
  Variables::screenState = ScreenState::Failed;
  Seconds(1.4f);
  ExpectLooksLike("failed");
}

TEST_F(ScreenPixels, DebugPanel) {
  StartProgram(/*development=*/true);
  InMemoryStore();
  SmallScreen();
  StartInStage();
  Click("DebugMenuButton");
  Frame();
  ExpectLooksLike("debug");
}
