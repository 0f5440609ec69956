// Timing of tweens, sequences and delayed calls, driven frame by frame through
// TweenManager::Update as the frame loop drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

class TweenTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    Tweens::KillAll();
  }
  void TearDown() override { Tweens::KillAll(); }

  // One frame of `dt` seconds of game time (and of real time unless given).
  static void Frame(float dt, float unscaled = -1.0f) {
    TweenManager::Instance().Update(dt, unscaled < 0.0f ? dt : unscaled);
  }

  float value = 0.0f;
  std::vector<std::string> events;

  Tweener ValueTo(float end, float duration) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
  std::function<void()> Record(std::string name) {
    return [this, name] { events.push_back(name); };
  }
};

TEST_F(TweenTiming, OvershootingFrameLandsOnTheEndValueAndCompletesInThatFrame) {
  int completed = 0;
  ValueTo(1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  Frame(0.6f);
  EXPECT_FLOAT_EQ(value, 0.6f);
  EXPECT_EQ(completed, 0);
  Frame(0.6f);
  EXPECT_EQ(value, 1.0f);  // exact, not 1.2 and not 0.99999
  EXPECT_EQ(completed, 1);
  Frame(0.6f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTiming, DefaultEaseIsQuadraticEaseOutAndStartValueIsReadAfterTheDelay) {
  ValueTo(10.0f, 1.0f).SetDelay(0.5f);
  Frame(0.25f);
  value = 2.0f;  // changed while the tween waits: the tween starts from here
  Frame(0.25f);
  EXPECT_FLOAT_EQ(value, 2.0f);
  Frame(0.5f);  // half way, OutQuad gives 0.75 of the change
  EXPECT_FLOAT_EQ(value, 2.0f + 8.0f * 0.75f);
}

TEST_F(TweenTiming, IntegerTweenCountsInWholeStepsAndEndsExactly) {
  int shown = 0;
  std::vector<int> seen;
  Tweens::To([&] { return shown; }, [&](int v) { shown = v; }, 250, 0.5f);
  for (int frame = 0; frame < 30; ++frame) {
    Frame(1.0f / 60.0f);
    seen.push_back(shown);
  }
  EXPECT_EQ(seen.back(), 250);  // 30 frames of 1/60 s reach 0.5 s
  EXPECT_GT(seen.front(), 0);
  EXPECT_LT(seen[14], 250);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
}

TEST_F(TweenTiming, CallbackAfterIntervalFiresInTheFrameItsTimeIsReached) {
  struct Case {
    float interval;
    std::vector<float> frames;
    int firingFrame;  // 1-based
  };
  const Case cases[] = {
      {0.0f, {0.016f, 0.016f}, 1},              // an empty interval fires at the first advance
      {1.0f, {0.4f, 0.4f, 0.4f}, 3},            // 1.2 s crosses 1 s in the third frame
      {1.0f, {0.25f, 0.25f, 0.25f, 0.25f}, 4},  // exactly reached
      {1.2f, std::vector<float>(72, 1.0f / 60.0f), 72},
  };
  for (const Case& c : cases) {
    int firedAt = 0;
    int frame = 0;
    Tweens::Sequence().AppendInterval(c.interval).AppendCallback([&] { firedAt = frame; });
    for (float dt : c.frames) {
      ++frame;
      Frame(dt);
    }
    EXPECT_EQ(firedAt, c.firingFrame) << "interval " << c.interval;
    Tweens::KillAll();
  }
}

TEST_F(TweenTiming, SequenceStepsRunInTimeOrderWithinOneLongFrame) {
  float a = 0.0f;
  float b = 0.0f;
  auto to = [](float& target, float end, float duration) {
    return Tweens::To([&target] { return target; }, [&target](float v) { target = v; }, end, duration)
        .SetEase(Ease::Linear);
  };
  float aAtCallback = -1.0f;
  Sequence s = Tweens::Sequence();
  s.Append(to(a, 1.0f, 1.0f).OnComplete(Record("a done")))
      .AppendCallback([&] {
        aAtCallback = a;
        events.push_back("callback");
      })
      .Append(to(b, 1.0f, 1.0f).OnStart(Record("b start")))
      .OnComplete(Record("sequence done"));
  Frame(1.5f);
  EXPECT_EQ(aAtCallback, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  EXPECT_EQ(events, (std::vector<std::string>{"a done", "callback", "b start"}));
  Frame(0.5f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(events.back(), "sequence done");
}

TEST_F(TweenTiming, JoinStartsWithThePreviousStepAndInsertAtItsPosition) {
  float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
  auto to = [](float& target, float duration) {
    return Tweens::To([&target] { return target; }, [&target](float v) { target = v; }, 1.0f, duration)
        .SetEase(Ease::Linear);
  };
  Sequence s = Tweens::Sequence();
  s.Append(to(a, 1.0f)).Join(to(b, 0.5f)).Append(to(c, 1.0f)).Insert(0.25f, to(d, 0.5f));
  EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
  Frame(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 1.0f);  // joined: started together with a, done at 0.5 s
  EXPECT_EQ(c, 0.0f);
  EXPECT_FLOAT_EQ(d, 0.5f);  // inserted at 0.25 s
  Frame(1.0f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_FLOAT_EQ(c, 0.5f);  // appended after the longer of a and b
}

TEST_F(TweenTiming, SequenceLoopsRestartFromTheBeginning) {
  int callbacks = 0, steps = 0, completed = 0;
  float alpha = 1.0f;  // faded at the end of each loop, like a drag gesture's release
  Sequence s = Tweens::Sequence();
  s.Append(ValueTo(1.0f, 1.0f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++callbacks; })
      .Append(Tweens::To([&] { return alpha; }, [&](float v) { alpha = v; }, 0.0f, 0.0f))
      .SetLoops(2)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completed; });
  Frame(1.0f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(alpha, 0.0f);
  Frame(0.25f);  // second loop: every step back to its start value, then on
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_EQ(alpha, 1.0f);
  Frame(1.0f);
  EXPECT_EQ(callbacks, 2);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTiming, EndlessSequenceNeverCompletesAndCarriesOvershootIntoTheNextLoop) {
  int callbacks = 0;
  bool completed = false;
  // Like a tap gesture pulse: shrink then grow, forever.
  Sequence s = Tweens::Sequence();
  s.Append(ValueTo(0.8f, 0.5f).SetEase(Ease::Linear))
      .Append(ValueTo(1.0f, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++callbacks; })
      .SetLoops(-1)
      .OnComplete([&] { completed = true; });
  value = 1.0f;
  Frame(1.25f);  // one full loop and a quarter
  EXPECT_EQ(callbacks, 1);
  EXPECT_FLOAT_EQ(value, 1.0f - 0.2f * 0.5f);
  for (int i = 0; i < 100; ++i) Frame(0.1f);
  EXPECT_EQ(callbacks, 11);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(s.IsPlaying());
}

TEST_F(TweenTiming, NestedSequencePlaysItsLoopsInPlace) {
  // Inner: a callback every 0.5 s, twice; nested after 1 s of waiting.
  Sequence inner = Tweens::Sequence();
  inner.AppendInterval(0.5f).AppendCallback(Record("tick")).SetLoops(2);
  Sequence outer = Tweens::Sequence();
  outer.AppendInterval(1.0f).Append(inner).AppendCallback(Record("after"));
  EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
  std::vector<size_t> countAfterFrame;
  for (int i = 0; i < 8; ++i) {
    Frame(0.25f);
    countAfterFrame.push_back(events.size());
  }
  EXPECT_EQ(countAfterFrame, (std::vector<size_t>{0, 0, 0, 0, 0, 1, 1, 3}));
  EXPECT_EQ(events, (std::vector<std::string>{"tick", "tick", "after"}));
  EXPECT_FALSE(outer.IsActive());
}

TEST_F(TweenTiming, TweenerLoopTypes) {
  struct Case {
    LoopType type;
    float at1_5, at2, at3;  // values after 1.5 s, 2 s, 3 s of a 0 -> 1 linear tween of 1 s
  };
  const Case cases[] = {
      {LoopType::Restart, 0.5f, 1.0f, 1.0f},
      {LoopType::Yoyo, 0.5f, 0.0f, 1.0f},
      {LoopType::Incremental, 1.5f, 2.0f, 3.0f},
  };
  for (const Case& c : cases) {
    value = 0.0f;
    ValueTo(1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3, c.type);
    Frame(1.5f);
    EXPECT_FLOAT_EQ(value, c.at1_5) << static_cast<int>(c.type);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(value, c.at2) << static_cast<int>(c.type);
    Frame(1.0f);
    EXPECT_FLOAT_EQ(value, c.at3) << static_cast<int>(c.type);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
  }
}

TEST_F(TweenTiming, KillWithoutCompletingFiresNothing) {
  Sequence s = Tweens::Sequence();
  s.Append(ValueTo(1.0f, 1.0f).SetEase(Ease::Linear).OnComplete(Record("inner")))
      .AppendCallback(Record("callback"))
      .OnComplete(Record("done"));
  Frame(0.5f);
  s.Kill();
  Frame(1.0f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(s.IsActive());
  s.Kill();  // killing twice, or an empty handle, is harmless
  Sequence().Kill();
}

TEST_F(TweenTiming, KillCompletingPlaysTheRestAtOnce) {
  Sequence s = Tweens::Sequence();
  s.Append(ValueTo(1.0f, 1.0f).OnComplete(Record("inner")))
      .AppendInterval(5.0f)
      .AppendCallback(Record("callback"))
      .SetLoops(-1)
      .OnComplete(Record("done"));
  Frame(0.5f);
  s.Kill(true);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"inner", "callback", "done"}));
  Frame(1.0f);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(TweenTiming, KillingFromInsideItsOwnCallbackStopsAtOnce) {
  Sequence s = Tweens::Sequence();
  s.AppendCallback([&] {
     events.push_back("first");
     s.Kill();
   })
      .AppendCallback(Record("second"))
      .OnComplete(Record("done"));
  Frame(0.1f);
  EXPECT_EQ(events, std::vector<std::string>{"first"});
}

TEST_F(TweenTiming, DelayedCallsCountRealTime) {
  int called = 0;
  Tweens::DelayedCall(1.0f, [&] { ++called; });
  ValueTo(1.0f, 1.0f);  // scaled time: stands still while the game time does
  Frame(0.0f, 0.5f);
  Frame(0.0f, 0.5f);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(value, 0.0f);
  // A cancelled delayed call never runs; a scaled one waits for game time.
  Tween cancelled = Tweens::DelayedCall(0.1f, [&] { called += 10; });
  cancelled.Kill();
  Tweens::DelayedCall(
      0.1f, [&] { called += 100; }, /*ignoreTimeScale=*/false);
  Frame(0.0f, 1.0f);
  EXPECT_EQ(called, 1);
  Frame(0.1f, 0.1f);
  EXPECT_EQ(called, 101);
}

TEST_F(TweenTiming, TweenMadeDuringTheTweenPhaseStartsInTheNextFrame) {
  int called = 0;
  Tweens::DelayedCall(0.0f, [&] { Tweens::DelayedCall(0.0f, [&] { ++called; }); });
  Frame(0.02f);
  EXPECT_EQ(called, 0);
  Frame(0.02f);
  EXPECT_EQ(called, 1);
}

TEST_F(TweenTiming, LinkedTweenOfAGoneTargetStopsSilently) {
  bool alive = true;
  int completed = 0;
  ValueTo(1.0f, 1.0f).SetLink([&] { return alive; }).OnComplete([&] { ++completed; });
  Frame(0.5f);
  const float before = value;
  alive = false;
  Frame(1.0f);
  EXPECT_EQ(value, before);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTiming, PausedTweensWaitAndFixedTweensFollowThePhysicsSteps) {
  Tweener t = ValueTo(1.0f, 1.0f).SetEase(Ease::Linear);
  t.Pause();
  Frame(0.5f);
  EXPECT_EQ(value, 0.0f);
  t.Play();
  Frame(0.5f);
  EXPECT_FLOAT_EQ(value, 0.5f);

  float fixedValue = 0.0f;
  Tweens::To([&] { return fixedValue; }, [&](float v) { fixedValue = v; }, 1.0f, 0.1f)
      .SetEase(Ease::Linear)
      .SetUpdate(UpdateType::Fixed);
  Frame(0.1f);
  EXPECT_EQ(fixedValue, 0.0f);
  TweenManager::Instance().FixedUpdate(0.02f);
  EXPECT_FLOAT_EQ(fixedValue, 0.2f);
}

TEST_F(TweenTiming, PathIsFollowedAtConstantSpeed) {
  Vector3 at{0, 0, 0};
  Tweens::ToPath([&] { return at; }, [&](Vector3 v) { at = v; }, {{1, 0, 0}, {1, 1, 0}}, 1.0f)
      .SetEase(Ease::Linear);
  Frame(0.25f);
  EXPECT_TRUE(Vector3::NearlyEqual(at, {0.5f, 0, 0}));
  Frame(0.5f);
  EXPECT_TRUE(Vector3::NearlyEqual(at, {1, 0.5f, 0}));
  Frame(0.5f);
  EXPECT_EQ(at, Vector3(1, 1, 0));
}

TEST_F(TweenTiming, BadInputIsReportedAndHarmless) {
  LogCapture log;
  int completed = 0;
  ValueTo(1.0f, std::nanf("")).OnComplete([&] { ++completed; });
  Frame(0.01f);
  EXPECT_EQ(completed, 1);  // NaN duration: refused, counts as 0
  EXPECT_EQ(value, 1.0f);

  Sequence s = Tweens::Sequence();
  s.AppendInterval(-1.0f).SetDelay(std::nanf("")).SetLoops(-5);
  EXPECT_EQ(s.Duration(), 0.0f);
  s.Append(s);  // a sequence cannot contain itself
  Tweener started = ValueTo(2.0f, 5.0f);
  Frame(0.1f);
  s.Append(started);  // started tweens cannot be nested (s itself started too)
  Sequence fresh = Tweens::Sequence();
  fresh.Append(started);
  Tweens::ToPath([] { return Vector3::zero(); }, [](Vector3) {}, {}, 1.0f);
  // A NaN target is refused outright: the handle is inert, nothing is written or fires.
  Vector3 at{1, 2, 3};
  Tweener refused =
      Tweens::To([&] { return at; }, [&](Vector3 v) { at = v; }, Vector3(0, std::nanf(""), 0), 1.0f)
          .OnComplete([&] { ++completed; });
  Frame(1.0f);
  EXPECT_FALSE(refused.IsActive());
  EXPECT_EQ(at, Vector3(1, 2, 3));
  EXPECT_EQ(completed, 1);
  EXPECT_GE(log.Entries().size(), 8u);
  for (const auto& e : log.Entries()) EXPECT_EQ(e.level, LogLevel::Error) << e.text;
  EXPECT_TRUE(started.IsActive());  // the refused nesting left it playing on its own
}

TEST_F(TweenTiming, ThrowingCallbackIsLoggedAndTheSequenceGoesOn) {
  LogCapture log;
  Tweens::Sequence().AppendCallback([] { throw std::runtime_error("boom"); }).AppendCallback(Record("after"));
  Frame(0.1f);
  EXPECT_EQ(events, std::vector<std::string>{"after"});
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].text.find("boom"), std::string::npos);
}

}  // namespace
