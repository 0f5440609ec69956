// Value watches in the engine's frame: after every Update and LateUpdate,
// ended with the object they were added to.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/log/Debug.h"
#include "engine/reactive/WatchEveryFrame.h"
#include "tests/FreshEngineTest.h"

namespace {

int g_value = 0;

// Writes the watched value in Update and, on some frames, puts it back in LateUpdate.
class Writer : public Script {
 public:
  int frame = 0;
  void Update() override {
    ++frame;
    if (frame == 2 || frame == 3) g_value = 10 * frame;
  }
  void LateUpdate() override {
    if (frame == 3) g_value = 20;  // changed in Update, back in LateUpdate: not seen
  }
};

class ValueWatchFrame : public FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    g_value = 0;
  }
};

TEST_F(ValueWatchFrame, SeesTheValueAsTheFrameLeftItAndEndsWithItsObject) {
  Handle<GameObject> canvas = GameObject::Create("canvas");
  canvas->AddComponent<Writer>();
  std::vector<int> seen;
  WatchEveryFrame([] { return g_value; }).Subscribe([&](int v) { seen.push_back(v); }).AddTo(canvas);
  Engine::Frame(1.0f / 60.0f);
  Engine::Frame(1.0f / 60.0f);
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(seen, (std::vector<int>{0, 20}));

  Object::Destroy(canvas);  // takes effect at the end of this frame
  g_value = 5;
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(seen, (std::vector<int>{0, 20, 5}));
  g_value = 6;
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(ValueWatchManager::Instance().Count(), 0);
}

TEST_F(ValueWatchFrame, ResetEndsEveryWatch) {
  int calls = 0;
  WatchEveryFrame([] { return g_value; }).Subscribe([&](int) { ++calls; });
  Engine::Reset();
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(calls, 0);
}

}  // namespace
