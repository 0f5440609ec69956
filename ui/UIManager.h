// The top of the persistent UI root: it starts the app, drives every screen
// canvas once per frame and re-initialises the screens after every scene load.
//
// Once when created: vertical sync off, 60 frames per second, the root kept
// across scene loads, and every BaseCanvasManager under canvasesParentTf
// (itself included, inactive ones too, depth-first) collected in that order.
// On its first frame, in this order: the save record is loaded, stage
// progression is set up with stage 1, every canvas starts, the manager
// listens for scene loads, then the splash shows (isShowSplash) or the first
// stage loads at once.
// After every scene load, in this order: each canvas's OnSceneLoaded, the
// screen state := initializeScreen, the root's event dispatcher kept active
// only while it is the sole active one, and the "Confetti" layer taken out
// of every camera but the UI camera.
//
// For headless runs the trace records "screenState" (its number), "ui.panels"
// (which canvases show) and "ui.levelLabel" (the Game screen's label).
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/core/Trace.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/scene/SceneManager.h"
#include "ui/ScreenState.h"

class BaseCanvasManager;
class EventSystem;
class Transform;

class UIManager : public Script {
 public:
  Handle<Transform> canvasesParentTf;
  bool isShowSplash = true;
  ScreenState initializeScreen = ScreenState::Game;
  bool isMultiScene = true;
  Handle<EventSystem> eventSystem;
  // Found when created; the order of every dispatch.
  std::vector<Handle<BaseCanvasManager>> baseCanvasManagers;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SceneLoaded(Scene scene, LoadSceneMode mode);
  void SetCanvases();
  void CheckEventSystemDuplication();
  void RemoveCameraCullingMask();
  void TraceScreens();

  std::vector<Trace::ValueId> tracedValues_;

 public:
  SCINDRA_FIELDS(UIManager, canvasesParentTf, isShowSplash, initializeScreen, isMultiScene, eventSystem)
};
