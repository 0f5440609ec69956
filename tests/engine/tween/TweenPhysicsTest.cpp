// A rigid body moved by a tween through the physics step.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tweens.h"
#include "tests/FreshEngineTest.h"

namespace {

using TweenPhysics = FreshEngineTest;

TEST_F(TweenPhysics, KinematicBodyReachesEachTweenedPositionInTheSameStep) {
  Handle<GameObject> hook = GameObject::Create("Hook");
  hook->AddComponent<BoxCollider>();
  Handle<Rigidbody> rb = hook->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  Engine::Frame(0.02f);  // the body joins the simulation

  TweenMove(rb, {0, 6, 0}, 0.2f).SetEase(Ease::Linear);
  Engine::Frame(0.04f);  // two fixed steps: the tween hands over 0.6, then 1.2
  EXPECT_NEAR(hook->transform()->position().y, 1.2f, 1e-4f);
  for (int i = 0; i < 10; ++i) Engine::Frame(0.02f);
  EXPECT_NEAR(hook->transform()->position().y, 6.0f, 1e-4f);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);

  // Destroying the body mid-move ends the tween without a word in the log.
  LogCapture log;
  TweenMove(rb, {0, 0, 0}, 1.0f);
  Engine::Frame(0.1f);
  Object::Destroy(hook);
  Engine::Frame(0.1f);
  Engine::Frame(0.1f);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
  EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
