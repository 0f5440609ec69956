#include "services/SocialScript.h"

#include <memory>

#include "engine/device/SocialSdk.h"

namespace {

// The completion flag of the initialisation this process started last. The SDK holds
// the completion action, and the action holds the flag: when the SDK lets the action
// go without running it (a failed initialisation, or another SDK installed), the flag
// expires and the next activation initialises again.
std::weak_ptr<bool>& PendingInit() {
  static auto* pending = new std::weak_ptr<bool>();
  return *pending;
}

void ReportActivation() {
  SocialSdk& sdk = SocialSdk::Current();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
    return;
  }
  if (const std::shared_ptr<bool> running = PendingInit().lock(); running && !*running)
    return;  // one is on its way
  auto completed = std::make_shared<bool>(false);
  PendingInit() = completed;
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
