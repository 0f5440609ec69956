/*
 * Checks camera projection, camera choice and order, line positions and a particle burst on live
 * engine objects. The camera tests share a fixture with one tagged camera on a 1000 x 2000 screen,
 * so their expected points rest on an aspect of 0.5. The line and particle tests stand outside it
 * and call Engine::Reset themselves.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace {

class CameraTest : public ::testing::Test {
 protected:
  // Reset comes before the camera is made, since a later test expects an exact count of cameras.
  void SetUp() override {
    Engine::Reset();
    Screen::SetResolution(1000, 2000);
    go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    cam = go->AddComponent<Camera>();
  }
  void TearDown() override { Engine::Reset(); }
  Handle<GameObject> go;
  Handle<Camera> cam;
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, ScreenToWorldAtADepth) {
  cam->fieldOfView = 90.0f;  // tan(45°) = 1: half height equals the depth
  go->transform()->SetPosition({0, 0, -10});
  EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
  // The screen centre at depth 10 is the point 10 units ahead.
  ExpectNear(cam->ScreenToWorldPoint({500, 1000, 10}), {0, 0, 0});
  // The top right corner: half height 10, half width 5.
  ExpectNear(cam->ScreenToWorldPoint({1000, 2000, 10}), {5, 10, 0});
  // Depth 4 gives half height 4 and half width 2, so the bottom left corner lies at (-2, -4) and z
  // = -10 + 4 = -6.
  ExpectNear(cam->ScreenToWorldPoint({0, 0, 4}), {-2, -4, -6});
  // A turned camera: looking along +x, its right is -z.
  go->transform()->SetEulerAngles({0, 90, 0});
  // The right edge at mid height: 10 ahead along +x, and half width 5 along -z takes z from -10 to
  // -15.
  ExpectNear(cam->ScreenToWorldPoint({1000, 1000, 10}), {10, 0, -15});
}

TEST_F(CameraTest, WorldToScreenInvertsScreenToWorld) {
  go->transform()->SetPosition({1, 2, 3});
  go->transform()->SetEulerAngles({10, 20, 30});
  cam->fieldOfView = 47.0f;
  // x and y are pixels here. Floats near 1000 are about 6e-5 apart, so the default tolerance of
  // 1e-4 would leave almost no room for rounding.
  for (const Vector3 s : {Vector3{100, 200, 5}, Vector3{999, 1, 0.5f}, Vector3{500, 1000, 50}})
    ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 2e-2f);
}

TEST_F(CameraTest, ProjectionPutsTheViewCentreInTheMiddleOfClipSpace) {
  go->transform()->SetPosition({0, 0, -10});
  const Matrix4x4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
  const Vector3 ndc = vp.MultiplyPoint({0, 0, 0});
  EXPECT_NEAR(ndc.x, 0.0f, 1e-5f);
  EXPECT_NEAR(ndc.y, 0.0f, 1e-5f);
  EXPECT_GT(ndc.z, -1.0f);
  EXPECT_LT(ndc.z, 1.0f);
  // A point up and to the right of the centre lands up and to the right.
  const Vector3 ur = vp.MultiplyPoint({1, 1, 0});
  EXPECT_GT(ur.x, 0.0f);
  EXPECT_GT(ur.y, 0.0f);
}

TEST_F(CameraTest, MainCameraIsTheTaggedOneAndCamerasDrawByDepth) {
  Handle<GameObject> uiGo = GameObject::Create("UI Camera");
  Handle<Camera> ui = uiGo->AddComponent<Camera>();
  ui->depth = 10;
  cam->depth = 0;
  EXPECT_EQ(Camera::main(), cam);
  std::vector<Handle<Camera>> order = Camera::allCameras();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], cam);
  EXPECT_EQ(order[1], ui);
  // With the tagged camera disabled, main() has no answer although the UI camera is still enabled:
  // an untagged camera does not stand in. The empty list at the end shows that disabled cameras
  // are left out of it.
  cam->SetEnabled(false);
  EXPECT_FALSE(Camera::main().IsValid());
  Object::DestroyImmediate(uiGo);
  EXPECT_TRUE(Camera::allCameras().empty());
}

TEST(LineRendererTest, PositionsAndIndexErrors) {
  Engine::Reset();
  Handle<GameObject> go = GameObject::Create("Line");
  Handle<LineRenderer> line = go->AddComponent<LineRenderer>();
  line->SetPositionCount(2);
  line->SetPosition(1, {1, 2, 3});
  EXPECT_EQ(line->GetPosition(0), Vector3::zero());
  EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
  EXPECT_THROW(line->SetPosition(2, {}), std::out_of_range);
  EXPECT_THROW(line->GetPosition(-1), std::out_of_range);
  line->useWorldSpace = false;
  go->transform()->SetPosition({10, 0, 0});
  EXPECT_EQ(line->WorldPositions()[1], Vector3(11, 2, 3));
  Engine::Reset();
}

TEST(ParticleSystemTest, BurstFliesFallsAndDiesRepeatably) {
  // Returns a copy of the particles taken before the final Reset, so two runs from a fresh engine
  // can be compared exactly.
  auto run = [] {
    Engine::Reset();
    Handle<GameObject> go = GameObject::Create("Confetti");
    go->transform()->SetEulerAngles({-90, 0, 0});  // forward points up
    Handle<ParticleSystem> ps = go->AddComponent<ParticleSystem>();
    ps->burstCount = 20;
    ps->startLifetime = 1.0f;
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 20);
    for (const Particle& p : ps->particles()) EXPECT_GT(p.velocity.y, 0.0f);
    for (int f = 0; f < 30; ++f) Engine::Frame(1 / 60.f);
    std::vector<Particle> halfway = ps->particles();
    EXPECT_EQ(halfway.size(), 20u);
    // 30 + 31 frames make about 1.017 s, just past the lifetime of 1 s; the extra frame keeps
    // rounding from deciding the result.
    for (int f = 0; f < 31; ++f) Engine::Frame(1 / 60.f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    Engine::Reset();
    return halfway;
  };
  const std::vector<Particle> a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
}

}  // namespace
