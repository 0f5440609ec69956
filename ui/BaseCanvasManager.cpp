/*
 * Turns the polled screen state into open and close calls for one canvas, and lets that canvas
 * change the stage only while its screen is current. One watch feeds two filters, one on single
 * values and one on pairs. The callbacks hold a handle and test it before use, because the canvas
 * may be gone when they run.
 */
#include "ui/BaseCanvasManager.h"

#include "engine/core/GameObject.h"
#include "engine/reactive/WatchEveryFrame.h"
#include "services/DebugSettingSO.h"
#include "services/StageTransManager.h"
#include "ui/Variables.h"

void BaseCanvasManager::SetScreenAction(ScreenState screen) {
  thisScreen = screen;
  const Handle<BaseCanvasManager> self(this);
  auto state = WatchEveryFrame([] { return Variables::screenState; });
  state.Where([self](const ScreenState& s) { return self && s == self->thisScreen; })
      .Subscribe([self](const ScreenState&) {
        if (self) self->OnOpen();
      })
      .AddTo(gameObject());
  // For the Clear canvas the pair (Clear, Game) closes it and (Game, Clear) does not.
  state.Pairwise()
      .Where([self](const Pair<ScreenState>& p) {
        return self && p.Previous == self->thisScreen && p.Current != self->thisScreen;
      })
      .Subscribe([self](const Pair<ScreenState>&) {
        if (self) self->OnClose();
      })
      .AddTo(gameObject());
}

bool BaseCanvasManager::IsThisScreen() const { return thisScreen == Variables::screenState; }

void BaseCanvasManager::ToNextScene() {
  if (IsThisScreen()) StageTransManager::i().LoadNextStage();
}

void BaseCanvasManager::ReLoadScene() {
  if (IsThisScreen()) StageTransManager::i().ReLoadStage();
}

float BaseCanvasManager::ScreenChangeDelay() {
  // A missing settings asset counts as every debug switch off.
  const DebugSettingSO* debug = DebugSettingSO::Instance();
  return debug != nullptr && debug->isDelayScreenTrans ? 4.2f : 1.2f;
}
