/*
 * Shows the failed panel late, through a sequence made of a wait and one callback. OnStart ties
 * the object to the Failed state and hides it; OnOpen starts the wait, OnClose ends it, and the
 * restart button reloads the scene.
 */
#include "ui/FailedCanvasManager.h"

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"

void FailedCanvasManager::OnStart() {
  i = Handle<FailedCanvasManager>(this);
  SetScreenAction(ScreenState::Failed);
  const Handle<FailedCanvasManager> self(this);
  if (restartButton) {
    restartButton->onClick.AddListener([self] {
      if (self) self->OnClickRestartButton();
    });
  } else {
    Debug::LogError("FailedCanvasManager on '" + gameObject()->name() + "': restartButton is not set");
  }
  gameObject()->SetActive(false);
}

void FailedCanvasManager::OnOpen() {
  const float delay = ScreenChangeDelay();
  const Handle<FailedCanvasManager> self(this);
  // Drops a wait left from an earlier opening, so that the panel follows the newest delay.
  sequence_.Kill();
  sequence_ = Tweens::Sequence();
  sequence_.AppendInterval(delay).AppendCallback([self] {
    if (self) self->gameObject()->SetActive(true);
  });
  sequence_.SetLink(self);
}

void FailedCanvasManager::OnClose() {
  sequence_.Kill();
  gameObject()->SetActive(false);
}

void FailedCanvasManager::OnClickRestartButton() { ReLoadScene(); }
