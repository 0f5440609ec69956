// The developer overlay, shown only in development builds (`--development`):
// buttons that force the stage to clear or fail, restart it and hide the
// banner; a panel with the debug switches (longer screen-change delay, hidden
// Game overlay, hidden confetti), a save wipe and a stage drop-down (entry k
// is stage k + 1); the template's version after the label's own text.
//
// It is started in every build (listeners, stage list) but watches no screen
// state: its OnOpen and OnClose are never called. The panel edits the debug
// settings in memory only. Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/reflect/SerializedFields.h"
#include "ui/BaseCanvasManager.h"

class Button;
class Dropdown;
class Image;
class Text;
class Toggle;

class DebugCanvasManager : public BaseCanvasManager {
 public:
  Handle<Button> clearButton;
  Handle<Button> failButton;
  // Carries a CanvasGroup: fully transparent while the banner is hidden.
  Handle<Button> hideBannerButton;
  Handle<Button> debugButton;
  Handle<Image> bannerImage;
  Handle<Button> restartButton;
  Handle<Text> templateVersionText;
  Handle<Image> debugPanel;
  Handle<Button> applyButton;
  Handle<Button> cancelButton;
  Handle<Button> resetButton;
  Handle<Toggle> screenDelayToggle;
  Handle<Toggle> hideGameCanvasToggle;
  Handle<Toggle> hideConfettiToggle;
  Handle<Toggle> resetSaveDataToggle;
  Handle<Dropdown> stageNumDd;

  void OnStart() override;
  void OnUpdate() override {}
  void OnSceneLoaded() override {}

 protected:
  void OnOpen() override;
  void OnClose() override {}

 private:
  void OnClickHideBannerButton();
  void OnClickDebugButton();
  void OnClickApplyButton();
  void OnClickCancelButton();
  void OnClickResetButton();
  void OnClickRestartButton();
  void OnClickClearButton();
  void OnClickFailButton();
  void ShowParam();
  void TransStage();
  void Close();

 public:
  SCINDRA_FIELDS(DebugCanvasManager, clearButton, failButton, hideBannerButton, debugButton, bannerImage,
                 restartButton, templateVersionText, debugPanel, applyButton, cancelButton, resetButton,
                 screenDelayToggle, hideGameCanvasToggle, hideConfettiToggle, resetSaveDataToggle, stageNumDd)
};
