// The Clear screen: confetti and the clear sound as soon as the state becomes
// Clear, then the clear panel with the next button after the screen-change
// delay (1.2 s, or 4.2 s with the debug setting). Closing it hides the panel
// and the confetti and drops a panel still waiting to appear, so that it
// never shows over another state. Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/tween/Sequence.h"
#include "ui/BaseCanvasManager.h"

class Button;
class Image;

class ClearCanvasManager : public BaseCanvasManager {
 public:
  Handle<Button> nextButton;
  // Shown only in development builds.
  Handle<Image> dummyRectangleImage;

  static inline Handle<ClearCanvasManager> i;

  void OnStart() override;
  void OnUpdate() override {}
  void OnSceneLoaded() override {}

 protected:
  void OnOpen() override;
  void OnClose() override;

 private:
  void OnClickNextButton();

  Sequence sequence_;

 public:
  SCINDRA_FIELDS(ClearCanvasManager, nextButton, dummyRectangleImage)
};
