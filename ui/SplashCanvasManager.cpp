/*
 * Runs the splash as one tween sequence that ends by loading the stage. OnStart ties the object to
 * the Splash state and hides it; OnOpen shows it and plays fade, hold and fade, 3 s in all;
 * OnClose hides it again.
 */
#include "ui/SplashCanvasManager.h"

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "services/StageTransManager.h"

void SplashCanvasManager::OnStart() {
  SetScreenAction(ScreenState::Splash);
  gameObject()->SetActive(false);
}

void SplashCanvasManager::OnOpen() {
  gameObject()->SetActive(true);
  if (!splashImage) {
    // Without a picture there is nothing to fade; the stage still loads.
    Debug::LogError("SplashCanvasManager on '" + gameObject()->name() + "': splashImage is not set");
    StageTransManager::i().ReLoadStage();
    return;
  }
  // The fade in runs from the current alpha, so a picture left opaque would show at once.
  Color c = splashImage->color();
  c.a = 0.0f;
  splashImage->SetColor(c);
  sequence_ = Tweens::Sequence();
  sequence_.Append(TweenFade(splashImage, 1.0f, 0.5f).SetEase(Ease::InSine))
      .AppendInterval(2.0f)
      .Append(TweenFade(splashImage, 0.0f, 0.5f).SetEase(Ease::OutSine));
  sequence_.OnComplete([] { StageTransManager::i().ReLoadStage(); });
  sequence_.SetLink(Handle<SplashCanvasManager>(this));
}

void SplashCanvasManager::OnClose() { gameObject()->SetActive(false); }
