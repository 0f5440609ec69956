/*
 * Keeps the level label in step with the current stage number through a per-frame watch, and
 * reloads the scene on retry. OnStart ties the canvas to the Game state and shows it; after that,
 * each scene load decides its visibility anew from the debug setting.
 */
#include "ui/GameCanvasManager.h"

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/reactive/WatchEveryFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/DebugSettingSO.h"
#include "services/StageTransManager.h"
#include "ui/Variables.h"

std::string GameCanvasManager::LevelLabel(int32_t stageNum) {
  // Written by hand so that the sign comes before the zeros ("-001"), and the
  // most negative number has a magnitude to print.
  const int64_t n = stageNum;
  std::string digits = std::to_string(std::llabs(n));
  // The test guards an unsigned subtraction: for 1234, 3 - 4 would wrap to a huge count. For 7 it
  // adds 3 - 1 = 2 zeros, giving "007".
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return std::string("LEVEL ") + (n < 0 ? "-" : "") + digits;
}

void GameCanvasManager::OnStart() {
  i = Handle<GameCanvasManager>(this);
  SetScreenAction(ScreenState::Game);
  const Handle<GameCanvasManager> self(this);
  WatchEveryFrame([] { return StageTransManager::i().CurrentStageNum(); })
      .Subscribe([self](const int32_t& n) {
        if (self) self->ShowStageNumText(n);
      })
      .AddTo(gameObject());
  gameObject()->SetActive(true);
  if (retryButton) {
    retryButton->onClick.AddListener([self] {
      if (self) self->OnClickRetryButton();
    });
  } else {
    Debug::LogError("GameCanvasManager on '" + gameObject()->name() + "': retryButton is not set");
  }
}

void GameCanvasManager::OnSceneLoaded() {
  const DebugSettingSO* debug = DebugSettingSO::Instance();
  gameObject()->SetActive(!(debug != nullptr && debug->hideGameCanvas));
}

void GameCanvasManager::ShowStageNumText(int32_t stageNum) {
  if (stageNumText) stageNumText->text = LevelLabel(stageNum);
}

void GameCanvasManager::OnClickRetryButton() {
  // The button stays on screen under the Clear and Failed panels, so presses made there are
  // ignored.
  if (Variables::screenState == ScreenState::Game) ReLoadScene();
}
