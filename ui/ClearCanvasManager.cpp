/*
 * Runs the clear screen: confetti and sound start as soon as the state is seen, and the panel
 * follows after the screen delay. The canvas hides itself at start-up and relies on its watches to
 * be opened again. Opening builds one tween sequence, which closing or reopening kills, so at most
 * one is pending.
 */
#include "ui/ClearCanvasManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/SoundManager.h"
#include "ui/UICameraController.h"

void ClearCanvasManager::OnStart() {
  i = Handle<ClearCanvasManager>(this);
  SetScreenAction(ScreenState::Clear);
  const Handle<ClearCanvasManager> self(this);
  if (nextButton) {
    nextButton->onClick.AddListener([self] {
      if (self) self->OnClickNextButton();
    });
  } else {
    Debug::LogError("ClearCanvasManager on '" + gameObject()->name() + "': nextButton is not set");
  }
  gameObject()->SetActive(false);
  if (dummyRectangleImage) dummyRectangleImage->gameObject()->SetActive(Application::isDevelopmentBuild());
}

void ClearCanvasManager::OnOpen() {
  const float delay = ScreenChangeDelay();
  const Handle<ClearCanvasManager> self(this);
  // A sequence left from an earlier opening would play the effects or show the panel a second
  // time.
  sequence_.Kill();
  sequence_ = Tweens::Sequence();
  sequence_.AppendInterval(0.0f)
      .AppendCallback([] {
        if (UICameraController::i) {
          UICameraController::i->PlayConfetti();
        } else {
          // A missing service costs only its own effect; the panel still appears, so the player
          // can go on.
          Debug::LogError("ClearCanvasManager: no UICameraController; no confetti");
        }
        if (SoundManager::i) {
          SoundManager::i->PlayOneShot(0);
        } else {
          Debug::LogError("ClearCanvasManager: no SoundManager; no clear sound");
        }
      })
      .AppendInterval(delay)
      .AppendCallback([self] {
        if (self) self->gameObject()->SetActive(true);
      });
  // Ties the sequence's lifetime to this canvas.
  sequence_.SetLink(self);
}

void ClearCanvasManager::OnClose() {
  // A panel still waiting to appear would otherwise show over the next state.
  sequence_.Kill();
  gameObject()->SetActive(false);
  if (UICameraController::i) UICameraController::i->ShowConfetti(false);
}

void ClearCanvasManager::OnClickNextButton() { ToNextScene(); }
