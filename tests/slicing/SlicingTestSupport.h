// Shared set-up of the slicing tests: a clean engine with the game's types,
// scene files from tests/slicing/scenes, frames stepped one by one, and a
// swipe given as pointer events between two world points on z = 0.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cutting/cutter/CuttingComponents.h"
#include "engine/builtin/EngineTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "slicing/SlicingTypes.h"
#include "tests/support/SlicingSetup.h"

namespace SlicingTesting {

constexpr float kFrame = 1.0f / 60.0f;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetConsoleEnabled(getenv("SLICING_LOG") != nullptr);
    Scindra::Testing::FreshSlicingEngine();
    // Cuts requested in a frame are built in the next one, as in headless runs.
    Application::SetHeadless(true);
  }
  void TearDown() override { Engine::Reset(); }

  static void Load(const std::string& name) {
    SceneManager::LoadSceneFileImmediate(std::string(SCINDRA_SLICING_TEST_SCENES) + "/" + name);
  }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) Engine::Frame(kFrame);
  }
  static Vector2 ScreenOf(const Vector3& world) {
    const Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  static void Pointer(InputEvent::Type type, const Vector3& world) {
    InputEvent e;
    e.type = type;
    e.position = ScreenOf(world);
    Input::QueueEvent(e);
  }
  // Press at `from`, drag to the middle, release at `to`: three frames; the
  // release is read in the last of them, and the cuts are built in the next.
  static void Swipe(const Vector3& from, const Vector3& to) {
    Pointer(InputEvent::Type::PointerDown, from);
    Step();
    Pointer(InputEvent::Type::PointerMove, (from + to) * 0.5f);
    Step();
    Pointer(InputEvent::Type::PointerMove, to);
    Pointer(InputEvent::Type::PointerUp, to);
    Step();
  }
};

}  // namespace SlicingTesting
