/*
 * Starts one endless yoyo tween and keeps its handle, so that OnDestroy can kill it.
 */
#include "stage/Stage2BridgeController.h"

#include "engine/tween/LoopType.h"
#include "engine/tween/ObjectTweens.h"

void Stage2BridgeController::Start() {
  move_ = TweenMove(transform(), Vector3(5.0f, 0.0f, 0.0f), 3.0f).SetDelay(2.0f).SetLoops(-1, LoopType::Yoyo);
}

void Stage2BridgeController::OnDestroy() { move_.Kill(); }
