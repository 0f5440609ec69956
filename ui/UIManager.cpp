/*
 * Runs the shared life cycle of the screen canvases from one ordered list, which Awake fills and
 * the later passes walk, skipping empty handles. Start readies the save record and the canvases
 * before it subscribes to scene loads; from then on SceneLoaded resets the screens after each
 * load. The current screen is held in Variables::screenState, which this class writes but reads
 * only for tracing.
 */
#include "ui/UIManager.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "services/SaveDataManager.h"
#include "services/StageTransManager.h"
#include "ui/BaseCanvasManager.h"
#include "ui/GameCanvasManager.h"
#include "ui/UICameraController.h"
#include "ui/Variables.h"

void UIManager::Awake() {
  QualitySettings::SetVSyncCount(0);
  Application::SetTargetFrameRate(60);
  Object::DontDestroyOnLoad(gameObject());
  baseCanvasManagers.clear();
  if (canvasesParentTf) {
    baseCanvasManagers = canvasesParentTf->gameObject()->GetComponentsInChildren<BaseCanvasManager>(true);
  } else {
    Debug::LogError("UIManager on '" + gameObject()->name() +
                    "': canvasesParentTf is not set; no screen will show");
  }
  TraceScreens();
}

void UIManager::Start() {
  // The save record and stage progression come first: the canvases read both
  // when they start (the Debug screen lists the stages).
  if (SaveDataManager::i) {
    SaveDataManager::i->LoadSaveData();
  } else {
    Debug::LogError("UIManager: no SaveDataManager in the start scene; the save record keeps its defaults");
  }
  StageTransManager::i().LoadStageOnAppLaunch(isMultiScene, 1, 1);
  SetCanvases();
  const Handle<UIManager> self(this);
  // The listener captures a handle instead of a bare this, so a scene load after the manager is
  // destroyed does nothing. It is added before ReLoadStage so that the first stage's load also
  // reaches SceneLoaded.
  SceneManager::sceneLoaded().Add([self](Scene scene, LoadSceneMode mode) {
    if (self) self->SceneLoaded(scene, mode);
  });
  if (isShowSplash) {
    Variables::screenState = ScreenState::Splash;
  } else {
    StageTransManager::i().ReLoadStage();
  }
}

void UIManager::Update() {
  for (const Handle<BaseCanvasManager>& canvas : baseCanvasManagers) {
    if (canvas) canvas->OnUpdate();
  }
}

void UIManager::OnDestroy() {
  for (Trace::ValueId id : tracedValues_) Trace::UnregisterValue(id);
  tracedValues_.clear();
}

void UIManager::SceneLoaded(Scene /*scene*/, LoadSceneMode /*mode*/) {
  for (const Handle<BaseCanvasManager>& canvas : baseCanvasManagers) {
    if (canvas) canvas->OnSceneLoaded();
  }
  // Assigned after the canvases' OnSceneLoaded calls, so it overrides any screen state they set
  // there.
  Variables::screenState = initializeScreen;
  CheckEventSystemDuplication();
  RemoveCameraCullingMask();
}

void UIManager::SetCanvases() {
  for (const Handle<BaseCanvasManager>& canvas : baseCanvasManagers) {
    if (canvas) canvas->OnStart();
  }
}

void UIManager::CheckEventSystemDuplication() {
  if (!eventSystem) {
    Debug::LogError("UIManager on '" + gameObject()->name() + "': eventSystem is not set");
    return;
  }
  Handle<GameObject> own = eventSystem->gameObject();
  // Ours is switched on before the count so that it is included, even if an earlier stage turned
  // it off. A count of 1 then means ours is alone and stays on; 2 means the scene has its own and
  // ours goes off.
  own->SetActive(true);
  // A stage that brings its own dispatcher keeps it; ours waits for a scene
  // without one.
  const size_t active = Object::FindObjectsOfType<EventSystem>().size();
  own->SetActive(active < 2);
}

void UIManager::RemoveCameraCullingMask() {
  // Without a controller this handle is empty, and the loop below exempts no camera.
  const Handle<Camera> uiCamera = UICameraController::i ? UICameraController::i->cam : Handle<Camera>();
  const uint32_t bit =
      static_cast<uint32_t>(UICameraController::LayerBit(LayerMask::NameToLayer("Confetti")));
  for (const Handle<Camera>& camera : Camera::allCameras()) {
    if (!camera || camera == uiCamera) continue;
    // Clears one bit and leaves the rest: with layer 8 the bit is 256, so a mask of -1 becomes
    // -257.
    camera->cullingMask = static_cast<int32_t>(static_cast<uint32_t>(camera->cullingMask) & ~bit);
  }
}

void UIManager::TraceScreens() {
  // Dropping earlier registrations first lets this run again without leaving duplicates.
  for (Trace::ValueId id : tracedValues_) Trace::UnregisterValue(id);
  tracedValues_.clear();
  tracedValues_.push_back(Trace::RegisterValue(
      "screenState", [] { return nlohmann::ordered_json(static_cast<int32_t>(Variables::screenState)); }));
  const Handle<UIManager> self(this);
  tracedValues_.push_back(Trace::RegisterValue("ui.panels", [self] {
    nlohmann::ordered_json shown = nlohmann::ordered_json::array();
    if (!self) return shown;
    for (const Handle<BaseCanvasManager>& canvas : self->baseCanvasManagers) {
      if (canvas && canvas->gameObject()->activeInHierarchy()) shown.push_back(canvas->gameObject()->name());
    }
    return shown;
  }));
  tracedValues_.push_back(Trace::RegisterValue("ui.levelLabel", [] {
    const Handle<GameCanvasManager> game = GameCanvasManager::i;
    // A null value, not an empty string, marks a missing Game screen or label.
    if (!game || !game->stageNumText) return nlohmann::ordered_json();
    return nlohmann::ordered_json(game->stageNumText->text);
  }));
}
