/*
 * Ties the confetti emitters to the UI camera through one shared layer. Start takes the camera's
 * mask and the emitters' layer from the same lookup, so the two must change together. After that,
 * PlayConfetti goes through ShowConfetti, which applies the debug switch before the bursts start.
 */
#include "ui/UICameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "services/DebugSettingSO.h"

namespace {

void MoveToLayer(const Handle<ParticleSystem>& emitter, int32_t layer) {
  if (!emitter) return;
  Handle<GameObject> go = emitter->gameObject();
  go->SetLayer(layer);
  const Handle<Transform> t = go->transform();
  for (int32_t k = 0; k < t->childCount(); ++k) t->GetChild(k)->gameObject()->SetLayer(layer);
}

}  // namespace

int32_t UICameraController::LayerBit(int32_t layer) {
  // The shift is done unsigned, so bit 31 is well defined too: layer 8 gives 256, and layer 33
  // wraps to 1 and gives 2.
  return static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
}

void UICameraController::Awake() { i = Handle<UICameraController>(this); }

void UICameraController::Start() {
  const int32_t layer = LayerMask::NameToLayer("Confetti");
  if (cam) {
    cam->cullingMask = LayerBit(layer);
  } else {
    Debug::LogError("UICameraController on '" + gameObject()->name() +
                    "': cam is not set; the confetti has no camera");
  }
  MoveToLayer(confettiL, layer);
  MoveToLayer(confettiR, layer);
}

void UICameraController::PlayConfetti() {
  // Activation comes first so that Play acts on an active object, unless the debug switch keeps it
  // hidden.
  ShowConfetti(true);
  if (confettiL) confettiL->Play();
  if (confettiR) confettiR->Play();
}

void UICameraController::ShowConfetti(bool show) {
  // A missing settings asset counts as every debug switch off.
  const DebugSettingSO* debug = DebugSettingSO::Instance();
  const bool active = show && !(debug != nullptr && debug->hideConfetti);
  if (confettiL) confettiL->gameObject()->SetActive(active);
  if (confettiR) confettiR->gameObject()->SetActive(active);
}
