// Timing of per-frame value watches, driven frame by frame through
// ValueWatchManager::Tick as the frame loop drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/reactive/WatchEveryFrame.h"

namespace {

enum class Screen { Game = 0, Clear = 1, Failed = 2, Splash = 4 };

class ValueWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    ValueWatchManager::Instance().Clear();
  }
  void TearDown() override { ValueWatchManager::Instance().Clear(); }
  static void Frame() { ValueWatchManager::Instance().Tick(); }

  int value = 0;
};

TEST_F(ValueWatch, ReportsFirstObservationAndEveryChangeSeenAtAFrame) {
  struct FrameScript {
    std::vector<int> writes;  // assignments made during the frame, before the watches run
    std::vector<int> reported;
  };
  const std::vector<FrameScript> frames = {
      {{}, {0}},         // first observation reports the current value
      {{}, {}},          // unchanged
      {{3}, {3}},        // a change
      {{5, 3}, {}},      // changed and back within one frame: never seen
      {{7, 8, 9}, {9}},  // only the value at the frame's end counts
      {{9}, {}},         // assigning the same value is no change
  };
  std::vector<int> reported;
  WatchEveryFrame([this] { return value; }).Subscribe([&](int v) { reported.push_back(v); });
  for (size_t f = 0; f < frames.size(); ++f) {
    for (int w : frames[f].writes) value = w;
    reported.clear();
    Frame();
    EXPECT_EQ(reported, frames[f].reported) << "frame " << f;
  }
}

TEST_F(ValueWatch, ScreenSwitchingWithFilterAndPairwise) {
  // A canvas for Clear: open when the state becomes Clear, close when it
  // leaves Clear, as two independent watches of one value.
  Screen state = Screen::Game;
  const Screen self = Screen::Clear;
  std::vector<std::string> calls;
  auto watch = WatchEveryFrame([&] { return state; });
  watch.Where([&](Screen s) { return s == self; }).Subscribe([&](Screen) { calls.push_back("open"); });
  watch.Pairwise()
      .Where([&](const Pair<Screen>& p) { return p.Previous == self && p.Current != self; })
      .Subscribe([&](const Pair<Screen>&) { calls.push_back("close"); });

  const std::vector<std::pair<Screen, std::vector<std::string>>> frames = {
      {Screen::Game, {}},  // first observation: no close, no open
      {Screen::Clear, {"open"}}, {Screen::Game, {"close"}}, {Screen::Failed, {}},
      {Screen::Clear, {"open"}}, {Screen::Clear, {}},
  };
  for (size_t f = 0; f < frames.size(); ++f) {
    state = frames[f].first;
    calls.clear();
    Frame();
    EXPECT_EQ(calls, frames[f].second) << "frame " << f;
  }
}

TEST_F(ValueWatch, PairwiseWindowsOverlap) {
  std::vector<Pair<int>> windows;
  WatchEveryFrame([this] { return value; }).Pairwise().Subscribe([&](const Pair<int>& p) {
    windows.push_back(p);
  });
  for (int v : {1, 1, 2, 3}) {
    value = v;
    Frame();
  }
  EXPECT_EQ(windows, (std::vector<Pair<int>>{{1, 2}, {2, 3}}));
}

TEST_F(ValueWatch, SubscriptionsEndByDisposeOrWithTheirObject) {
  struct FakeHandle {  // stands for a GameObject or Component handle
    const bool* alive;
    bool IsValid() const { return *alive; }
  };
  bool objectAlive = true;
  int disposedCalls = 0, ownedCalls = 0, targetCalls = 0, completed = 0;
  Subscription disposed = WatchEveryFrame([this] { return value; }).Subscribe([&](int) { ++disposedCalls; });
  WatchEveryFrame([this] {
    return value;
  }).Subscribe([&](int) {
      ++ownedCalls;
    }).AddTo(FakeHandle{&objectAlive});
  // A watch of a value on the object itself: its getter must not run after the object is gone.
  WatchEveryFrame(FakeHandle{&objectAlive}, [&] {
    EXPECT_TRUE(objectAlive);
    return value;
  }).Subscribe([&](int) { ++targetCalls; }, [&] { ++completed; });
  Frame();
  disposed.Dispose();
  objectAlive = false;
  value = 1;
  Frame();
  Frame();
  EXPECT_EQ(disposedCalls, 1);
  EXPECT_EQ(ownedCalls, 1);
  EXPECT_EQ(targetCalls, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(disposed.IsDisposed());
  EXPECT_EQ(ValueWatchManager::Instance().Count(), 0);
}

TEST_F(ValueWatch, WatchesAreIndependentAndOnesStartedWhileWatchingBeginNextFrame) {
  auto observable = WatchEveryFrame([this] { return value; });
  std::vector<std::string> calls;
  Subscription self;
  self = observable.Subscribe([&](int v) {
    calls.push_back("a" + std::to_string(v));
    // Started from a subscriber: first observation in the next frame.
    observable.Subscribe([&](int w) { calls.push_back("b" + std::to_string(w)); });
    self.Dispose();  // disposing itself from inside its own call is safe
  });
  Frame();
  EXPECT_EQ(calls, std::vector<std::string>{"a0"});
  value = 4;
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b4"}));
}

TEST_F(ValueWatch, ThrowingSubscriberIsLoggedAndNotFedAgain) {
  LogCapture log;
  int throws = 0, others = 0;
  WatchEveryFrame([this] { return value; }).Subscribe([&](int) {
    ++throws;
    throw std::runtime_error("bad subscriber");
  });
  WatchEveryFrame([this] { return value; }).Subscribe([&](int) { ++others; });
  Frame();
  Frame();
  EXPECT_EQ(throws, 1);
  EXPECT_EQ(others, 1);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
}

TEST_F(ValueWatch, NaNIsReportedOnceNotEveryFrame) {
  float f = std::nanf("");
  int calls = 0;
  WatchEveryFrame([&] { return f; }).Subscribe([&](float) { ++calls; });
  Frame();
  Frame();
  EXPECT_EQ(calls, 1);
  f = 1.0f;
  Frame();
  EXPECT_EQ(calls, 2);
}

}  // namespace
