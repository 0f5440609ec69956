// Tweens of engine objects, advanced by the engine's own frame loop.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tweens.h"
#include "tests/FreshEngineTest.h"

namespace {

// Stands for a rigid body: records every physics-driven move it is asked for.
class RecordingBody : public Component {
 public:
  Vector3 at;
  std::vector<Vector3> moves;
  Vector3 position() const { return at; }
  // Moving `at` along with the record lets position() report the last requested place.
  void MovePosition(const Vector3& p) {
    moves.push_back(p);
    at = p;
  }
};

// Stands for a UI image or a material: something with a colour.
class Tinted : public Component {
 public:
  // Different values per channel, so a fade that overwrote green with another channel or a default
  // would show.
  Color tint{0.2f, 0.4f, 0.6f, 1.0f};
  Color color() const { return tint; }
  void SetColor(const Color& c) { tint = c; }
};
// Not a Component: held by shared_ptr, so its fade depends on ownership instead of an object
// handle.
struct SharedMaterial {
  Color tint{1, 1, 1, 1};
  Color color() const { return tint; }
  void SetColor(const Color& c) { tint = c; }
};

// Starts a delayed call from its first Update and records what LateUpdate sees.
class DelayUser : public Script {
 public:
  int frame = 0;
  int firedInFrame = 0;
  std::vector<float> lateValues;
  float value = 0.0f;
  void Update() override {
    ++frame;
    if (frame == 1) {
      // Reads `frame` when it fires, not when it is scheduled, so it stores the number of the
      // firing frame.
      Tweens::DelayedCall(0.5f, [this] { firedInFrame = frame; });
      Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    }
  }
  void LateUpdate() override { lateValues.push_back(value); }
};

using TweenBinding = FreshEngineTest;

TEST_F(TweenBinding, TransformPositionScaleAndPath) {
  Handle<GameObject> parent = GameObject::Create("parent");
  parent->transform()->SetPosition({10, 0, 0});
  Handle<GameObject> child = GameObject::Create("child");
  // With false the child keeps its local position of zero, which puts it at world x = 10, the
  // parent's place.
  child->transform()->SetParent(parent->transform(), false);
  Handle<Transform> t = child->transform();

  int completed = 0;
  // The target's x equals the current world x, so just y changes: a quarter of 5 is 1.25. The
  // scale tween is half done by then, 1 + 0.5 = 1.5.
  TweenMove(t, {10, 5, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  TweenScale(t, 2.0f, 0.5f).SetEase(Ease::Linear);
  Engine::Frame(0.25f);
  EXPECT_TRUE(Vector3::NearlyEqual(t->position(), {10, 1.25f, 0}));
  EXPECT_TRUE(Vector3::NearlyEqual(t->localScale(), {1.5f, 1.5f, 1.5f}));
  for (int i = 0; i < 3; ++i) Engine::Frame(0.25f);
  EXPECT_EQ(t->position(), Vector3(10, 5, 0));
  EXPECT_EQ(t->localPosition(), Vector3(0, 5, 0));
  EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(completed, 1);

  TweenLocalMove(t, {1, 5, 0}, 0.5f);
  // The delay equals the length of the local move, so the path starts where that move ends, on its
  // own first point. What remains is one unit up in y, and half the time gives 5.5.
  TweenLocalPath(t, {{1, 5, 0}, {1, 6, 0}}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
  Engine::Frame(0.25f);
  Engine::Frame(0.25f);
  EXPECT_EQ(t->localPosition(), Vector3(1, 5, 0));
  Engine::Frame(0.25f);
  Engine::Frame(0.25f);
  EXPECT_TRUE(Vector3::NearlyEqual(t->localPosition(), {1, 5.5f, 0}));
  // One 0.25 s frame outlasts the 0.1 s path, which must land on its last point. These are world
  // coordinates, so the parent's offset of 10 does not show.
  TweenPath(t, {{0, 0, 0}}, 0.1f);
  Engine::Frame(0.25f);
  EXPECT_EQ(t->position(), Vector3(0, 0, 0));
}

TEST_F(TweenBinding, TweenOfADestroyedTargetStopsSilently) {
  LogCapture log;
  Handle<GameObject> go = GameObject::Create("mover");
  int completed = 0;
  Sequence s = Tweens::Sequence();
  s.Append(TweenMove(go->transform(), {0, 10, 0}, 1.0f)).AppendCallback([&] { ++completed; });
  TweenScale(go->transform(), 3.0f, 1.0f).OnComplete([&] { ++completed; });
  Engine::Frame(0.25f);
  Object::Destroy(go);
  // Two seconds in all, well past the 1 s both tweens would have taken, so a late completion would
  // be counted.
  for (int i = 0; i < 8; ++i) Engine::Frame(0.25f);
  EXPECT_EQ(completed, 1);  // the sequence goes on past its dead step; the scale tween dies
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TweenBinding, RigidBodyMovesOncePerPhysicsStep) {
  Handle<GameObject> go = GameObject::Create("hook");
  Handle<RecordingBody> body = go->AddComponent<RecordingBody>();
  body->at = {0, 0, 0};
  // 6 units in 0.1 s is 1.2 per fixed step of 0.02 s.
  TweenMove(body, {0, 6, 0}, 0.1f).SetEase(Ease::Linear);
  Engine::Frame(0.05f);  // two whole fixed steps of 0.02 s
  ASSERT_EQ(body->moves.size(), 2u);
  EXPECT_TRUE(Vector3::NearlyEqual(body->moves[0], {0, 1.2f, 0}));
  EXPECT_TRUE(Vector3::NearlyEqual(body->moves[1], {0, 2.4f, 0}));
  // Three more steps finish the tween, and this frame holds at least that many, so the last
  // recorded move is the exact end value.
  Engine::Frame(0.1f);
  EXPECT_EQ(body->moves.back(), Vector3(0, 6, 0));
}

TEST_F(TweenBinding, FadeKeepsTheOtherChannels) {
  Handle<GameObject> go = GameObject::Create("image");
  Handle<Tinted> image = go->AddComponent<Tinted>();
  TweenFade(image, 0.0f, 0.5f).SetEase(Ease::Linear);
  auto material = std::make_shared<SharedMaterial>();
  // Alpha goes from 1 to 0.5 in 1 s, so a quarter of the way it is 0.875.
  Tweener materialFade = TweenFade(material, 0.5f, 1.0f).SetEase(Ease::Linear);
  Engine::Frame(0.25f);
  EXPECT_FLOAT_EQ(image->tint.a, 0.5f);
  EXPECT_FLOAT_EQ(image->tint.g, 0.4f);
  EXPECT_FLOAT_EQ(material->tint.a, 0.875f);
  // Only half of the material's 1 s fade has run by the next frame, so an inactive handle there
  // comes from the lost owner, not from completion.
  material.reset();  // nobody uses the material any more: its fade ends
  Engine::Frame(0.25f);
  EXPECT_EQ(image->tint.a, 0.0f);
  EXPECT_FALSE(materialFade.IsActive());
}

TEST_F(TweenBinding, TweensRunAfterUpdateAndBeforeLateUpdate) {
  Handle<GameObject> go = GameObject::Create("user");
  Handle<DelayUser> user = go->AddComponent<DelayUser>();
  // The 0.5 s call gets 0.25 s in frame 1 and the rest in frame 2. Starting one frame later would
  // make it fire in frame 3.
  for (int i = 0; i < 3; ++i) Engine::Frame(0.25f);
  // Made in the first Update, advanced in that frame's tween phase already.
  EXPECT_EQ(user->firedInFrame, 2);
  EXPECT_EQ(user->lateValues, (std::vector<float>{0.25f, 0.5f, 0.75f}));
  // The 1 s value tween stands at 0.75 here, so there is still a running one to kill.
  Engine::Reset();  // kills every tween
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

}  // namespace
