// The start-up splash: the picture fades in (0.5 s, sine in), holds 2 s and
// fades out (0.5 s, sine out); then the current stage (stage 1 at start-up)
// loads, once per splash. It hides when the loaded stage turns the state to
// Game. Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/tween/Sequence.h"
#include "ui/BaseCanvasManager.h"

class Image;

class SplashCanvasManager : public BaseCanvasManager {
 public:
  // Full screen; only its alpha is animated.
  Handle<Image> splashImage;

  void OnStart() override;
  void OnUpdate() override {}
  void OnSceneLoaded() override {}

 protected:
  void OnOpen() override;
  void OnClose() override;

 private:
  Sequence sequence_;

 public:
  SCINDRA_FIELDS(SplashCanvasManager, splashImage)
};
