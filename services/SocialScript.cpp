#include "services/SocialScript.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/device/SocialSdk.h"

namespace {

// The SDK whose initialisation this process started and has not yet seen complete.
// Kept per SDK object, so a freshly installed SDK (tests) starts clean.
struct PendingInit {
  const SocialSdk* sdk = nullptr;
  std::shared_ptr<bool> completed;
};

PendingInit& Pending() {
  static PendingInit* pending = new PendingInit();
  return *pending;
}

void ReportActivation() {
  SocialSdk& sdk = SocialSdk::Current();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    return;
  }
  PendingInit& pending = Pending();
  if (pending.sdk == &sdk && pending.completed && !*pending.completed) return;  // one is on its way
  auto completed = std::make_shared<bool>(false);
  pending = {&sdk, completed};
  // The action may run after this component is gone: it touches nothing of it.
  sdk.Init([completed] {
    *completed = true;
    SocialSdk::Current().ActivateApp();
  });
}

}  // namespace

void SocialScript::Awake() { ReportActivation(); }

void SocialScript::OnApplicationPause(bool pauseStatus) {
  if (!pauseStatus) ReportActivation();
}
