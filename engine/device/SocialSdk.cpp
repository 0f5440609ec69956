/*
 * Keeps the installed social SDK and a recording one that queues completion actions until
 * CompleteInitialization runs them.
 */
#include "engine/device/SocialSdk.h"

#include "engine/log/Debug.h"

namespace {
std::shared_ptr<SocialSdk>& Installed() {
  static std::shared_ptr<SocialSdk> sdk = std::make_shared<RecordingSocialSdk>();
  return sdk;
}
}  // namespace

SocialSdk& SocialSdk::Current() { return *Installed(); }

void SocialSdk::Install(std::shared_ptr<SocialSdk> sdk) {
  // Null brings back a fresh recorder, so Current() always has an SDK to return.
  Installed() = sdk ? std::move(sdk) : std::make_shared<RecordingSocialSdk>();
}

bool RecordingSocialSdk::IsInitialized() const {
  calls_.push_back("IsInitialized");
  return initialized_;
}

void RecordingSocialSdk::Init(std::function<void()> onInitialized) {
  calls_.push_back("Init");
  Debug::Log("Social SDK: initialisation requested (no network SDK on this platform)");
  pending_.push_back(std::move(onInitialized));
}

void RecordingSocialSdk::ActivateApp() {
  calls_.push_back("ActivateApp");
  Debug::Log("Social SDK: app activation recorded");
}

void RecordingSocialSdk::CompleteInitialization() {
  // Set before the actions run, so one that asks IsInitialized gets true.
  initialized_ = true;
  calls_.push_back("InitCompleted");
  // Actions may call back into the SDK; take them out first.
  std::vector<std::function<void()>> actions;
  // An Init made by an action lands in the emptied pending_ and waits for the next completion,
  // leaving this loop's list untouched.
  actions.swap(pending_);
  for (auto& action : actions)
    if (action) action();
}
