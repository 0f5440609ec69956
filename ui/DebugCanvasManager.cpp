/*
 * Joins the developer panel's widgets to the in-memory debug settings, the stage loader and the
 * shared screen state. Opening the panel copies the current values into the widgets; Apply copies
 * them back, reloads the chosen stage, saves and closes. Cancel only closes, so edits made in the
 * widgets have no effect without Apply. Reset differs: it switches the three settings off at once.
 */
#include "ui/DebugCanvasManager.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/DebugSettingSO.h"
#include "services/SaveDataManager.h"
#include "services/StageTransManager.h"
#include "services/TemplatePropertySO.h"
#include "ui/Variables.h"

namespace {

// Registers a handler that runs only while the canvas exists; a button that
// is not set is named in the log.
void Listen(const Handle<Button>& button, const char* field, const Handle<DebugCanvasManager>& self,
            void (DebugCanvasManager::*handler)()) {
  // Checked while wiring, so a missing button costs one log line and the other buttons still get
  // their handlers.
  if (!button) {
    Debug::LogError(std::string("DebugCanvasManager: ") + field + " is not set");
    return;
  }
  button->onClick.AddListener([self, handler] {
    if (self) ((*self.Get()).*handler)();
  });
}

void SetToggle(const Handle<Toggle>& toggle, bool on) {
  if (toggle) toggle->SetIsOn(on);
}

// The fallback stands in for a toggle that is not set. Apply passes the current setting, which
// then stays as it is, and false for the save wipe, so that a missing toggle cannot wipe anything.
bool ToggleOn(const Handle<Toggle>& toggle, bool fallback) { return toggle ? toggle->isOn() : fallback; }

}  // namespace

void DebugCanvasManager::OnStart() {
  gameObject()->SetActive(Application::isDevelopmentBuild());
  if (templateVersionText) {
    const TemplatePropertySO* about = TemplatePropertySO::Instance();
    // This appends to the label, so running OnStart twice would show the version twice.
    templateVersionText->text += about != nullptr ? about->Version() : std::string();
  }
  const Handle<DebugCanvasManager> self(this);
  Listen(hideBannerButton, "hideBannerButton", self, &DebugCanvasManager::OnClickHideBannerButton);
  Listen(debugButton, "debugButton", self, &DebugCanvasManager::OnClickDebugButton);
  if (debugPanel) debugPanel->gameObject()->SetActive(false);
  Listen(applyButton, "applyButton", self, &DebugCanvasManager::OnClickApplyButton);
  Listen(cancelButton, "cancelButton", self, &DebugCanvasManager::OnClickCancelButton);
  Listen(resetButton, "resetButton", self, &DebugCanvasManager::OnClickResetButton);
  Listen(restartButton, "restartButton", self, &DebugCanvasManager::OnClickRestartButton);
  Listen(clearButton, "clearButton", self, &DebugCanvasManager::OnClickClearButton);
  Listen(failButton, "failButton", self, &DebugCanvasManager::OnClickFailButton);
  if (stageNumDd) {
    // Entries already in the list would shift the stage names, and the steps of 1 between entry
    // and stage number in ShowParam and TransStage would no longer fit.
    stageNumDd->ClearOptions();
    stageNumDd->AddOptions(StageTransManager::i().GetStageNames());
  }
}

void DebugCanvasManager::OnOpen() { gameObject()->SetActive(true); }

void DebugCanvasManager::OnClickHideBannerButton() {
  if (!bannerImage) return;
  Handle<GameObject> banner = bannerImage->gameObject();
  banner->SetActive(!banner->activeSelf());
  // Fully transparent, the button still takes the pointer: a second press at
  // the same place brings both back.
  if (hideBannerButton) {
    if (Handle<CanvasGroup> group = hideBannerButton->GetComponent<CanvasGroup>()) {
      group->alpha = banner->activeSelf() ? 1.0f : 0.0f;
    }
  }
}

void DebugCanvasManager::OnClickDebugButton() {
  if (debugPanel) debugPanel->gameObject()->SetActive(true);
  ShowParam();
}

// Runs on each press of the debug button and after a reset, so edits abandoned with Cancel are
// gone when the panel is opened again.
void DebugCanvasManager::ShowParam() {
  if (const DebugSettingSO* debug = DebugSettingSO::Instance()) {
    SetToggle(screenDelayToggle, debug->isDelayScreenTrans);
    SetToggle(hideGameCanvasToggle, debug->hideGameCanvas);
    SetToggle(hideConfettiToggle, debug->hideConfetti);
  }
  // The wipe is not a stored setting: it starts unticked each time and has to be chosen anew.
  SetToggle(resetSaveDataToggle, false);
  // Entries count from 0 and stages from 1: stage 3 selects entry 2, and TransStage adds the 1
  // back.
  if (stageNumDd) stageNumDd->SetValue(StageTransManager::i().CurrentStageNum() - 1);
}

void DebugCanvasManager::OnClickApplyButton() {
  // The settings are written before TransStage asks for the reload, because GameCanvasManager
  // reads hideGameCanvas when a scene has loaded.
  if (DebugSettingSO* debug = DebugSettingSO::Instance()) {
    debug->isDelayScreenTrans = ToggleOn(screenDelayToggle, debug->isDelayScreenTrans);
    debug->hideGameCanvas = ToggleOn(hideGameCanvasToggle, debug->hideGameCanvas);
    debug->hideConfetti = ToggleOn(hideConfettiToggle, debug->hideConfetti);
  }
  TransStage();
  // This save has to come before the wipe; after it, the record would go straight back into the
  // store.
  if (SaveDataManager::i) SaveDataManager::i->Save();
  if (ToggleOn(resetSaveDataToggle, false)) {
    // The record in memory stays: the running app keeps its values, and the
    // next save writes them back.
    PreferenceStore::DeleteAll();
  }
  Close();
}

// Reloads in every case: without a drop-down the stage number is left alone and the current stage
// starts again.
void DebugCanvasManager::TransStage() {
  StageTransManager& stages = StageTransManager::i();
  if (stageNumDd) stages.SetCurrentStageNum(stageNumDd->value() + 1);
  stages.ReLoadStage();
}

void DebugCanvasManager::Close() {
  if (debugPanel) debugPanel->gameObject()->SetActive(false);
}

void DebugCanvasManager::OnClickCancelButton() { Close(); }

void DebugCanvasManager::OnClickResetButton() {
  if (DebugSettingSO* debug = DebugSettingSO::Instance()) {
    debug->isDelayScreenTrans = false;
    debug->hideGameCanvas = false;
    debug->hideConfetti = false;
  }
  // Makes the toggles show the cleared settings; it also unticks the wipe and returns the
  // drop-down to the current stage.
  ShowParam();
}

void DebugCanvasManager::OnClickRestartButton() {
  if (Variables::screenState == ScreenState::Game) ReLoadScene();
}

void DebugCanvasManager::OnClickClearButton() {
  // Accepted only while a stage is being played, so a press cannot turn Failed into Clear or cut
  // the splash short.
  if (Variables::screenState == ScreenState::Game) Variables::screenState = ScreenState::Clear;
}

void DebugCanvasManager::OnClickFailButton() {
  if (Variables::screenState == ScreenState::Game) Variables::screenState = ScreenState::Failed;
}
