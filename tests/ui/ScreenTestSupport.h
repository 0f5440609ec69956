// Shared set-up of the screen tests: the real start scene (build index 0)
// over two stage stand-ins (1: a camera and a floor; 2: with its own UI event
// dispatcher and a second camera; tests/support/ScreensSetup.h, which the
// benchmarks share), an in-memory preference store, frames of 1/60 s, and
// pointer clicks on objects by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/builtin/EngineTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/log/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/ObjectTemplates.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/DebugSettingSO.h"
#include "services/SaveData.h"
#include "services/ServiceTypes.h"
#include "tests/support/ScreensSetup.h"
#include "ui/ScreenTypes.h"
#include "ui/UIManager.h"
#include "ui/Variables.h"

namespace screens_test {

constexpr float kFrame = 1.0f / 60.0f;

// Every object, active or not, named `name` (the first one found), or empty.
inline Handle<GameObject> Find(const std::string& name) {
  for (const Handle<GameObject>& go : Object::FindObjectsOfType<GameObject>(true)) {
    if (go->name() == name) return go;
  }
  return {};
}

inline bool Shown(const std::string& name) {
  const Handle<GameObject> go = Find(name);
  return go && go->activeInHierarchy();
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { StartProgram(); }
  void TearDown() override { Engine::Reset(); }

  // What a launch of the program does, up to the first scene. The store is
  // kept (an in-memory one unless a test opened a file).
  static void StartProgram(bool development = false) {
    Scindra::Testing::StartScreens(SCINDRA_ASSETS, SCINDRA_UI_TEST_SCENES);
    Application::SetDevelopmentBuild(development);
    Screen::SetResolution(621, 1104);
  }

  static void InMemoryStore() { PreferenceStore::OpenInMemory(); }

  static void LoadStart() { SceneManager::LoadSceneImmediate(0); }

  static void Frame() { Engine::Frame(kFrame); }
  static void Frames(int n) {
    for (int k = 0; k < n; ++k) Frame();
  }
  static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  // Runs frames until `done` holds (at most `limit`); false when it never did.
  template <class F>
  static bool RunUntil(F done, int limit = 600) {
    for (int k = 0; k < limit; ++k) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  // The start scene with the splash skipped, run until stage 1 has loaded
  // and the screens have seen it.
  static void StartInStage() {
    LoadStart();
    Find("UIRoot")->GetComponent<UIManager>()->isShowSplash = false;
    Frames(3);
    ASSERT_EQ(ActiveStage(), 1);
  }

  // Clicks the centre of a UI object by pointer: down in one frame, up in the next.
  static void Click(const std::string& name) {
    const Handle<GameObject> go = Find(name);
    ASSERT_TRUE(go) << "no object " << name;
    Canvas::ForceUpdateCanvases();
    const auto corners = go->GetComponent<RectTransform>()->GetWorldCorners();
    const Vector2 centre((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    for (InputEvent::Type type : {InputEvent::Type::PointerDown, InputEvent::Type::PointerUp}) {
      InputEvent e;
      e.type = type;
      e.position = centre;
      Input::QueueEvent(e);
      Frame();
    }
  }

  static int ActiveStage() { return SceneManager::GetActiveScene().buildIndex; }
};

}  // namespace screens_test
