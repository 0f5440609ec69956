// The in-play overlay: "LEVEL 001" from the current stage number and the
// retry button. It stays visible under the Clear and Failed panels; after a
// scene load it shows unless the debug setting hideGameCanvas is on.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/reflect/SerializedFields.h"
#include "ui/BaseCanvasManager.h"

class Button;
class Text;

class GameCanvasManager : public BaseCanvasManager {
 public:
  Handle<Text> stageNumText;
  Handle<Button> retryButton;

  // Registered in OnStart; empty once destroyed.
  static inline Handle<GameCanvasManager> i;

  void OnStart() override;
  void OnUpdate() override {}
  void OnSceneLoaded() override;

  // "LEVEL " and the stage number with at least three digits: 9 gives
  // "LEVEL 009", 1234 "LEVEL 1234".
  static std::string LevelLabel(int32_t stageNum);

 protected:
  void OnOpen() override {}
  void OnClose() override {}

 private:
  void ShowStageNumText(int32_t stageNum);
  void OnClickRetryButton();

 public:
  SCINDRA_FIELDS(GameCanvasManager, stageNumText, retryButton)
};
