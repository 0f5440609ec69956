// The Failed screen: the failed panel with the restart button after the
// screen-change delay (1.2 s, or 4.2 s with the debug setting). Closing it
// hides the panel and drops one still waiting to appear. Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/tween/Sequence.h"
#include "ui/BaseCanvasManager.h"

class Button;

class FailedCanvasManager : public BaseCanvasManager {
 public:
  Handle<Button> restartButton;

  static inline Handle<FailedCanvasManager> i;

  void OnStart() override;
  void OnUpdate() override {}
  void OnSceneLoaded() override {}

 protected:
  void OnOpen() override;
  void OnClose() override;

 private:
  void OnClickRestartButton();

  Sequence sequence_;

 public:
  SCINDRA_FIELDS(FailedCanvasManager, restartButton)
};
