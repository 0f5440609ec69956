// The social network's SDK: whether it is initialised, initialisation with a
// completion action, and app-activation reports.
//
// On the desktop the installed SDK is `RecordingSocialSdk`: it logs and records
// every call and never completes an initialisation by itself (nothing pretends
// the network was reached); tests complete it with `CompleteInitialization`.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // Starts initialisation; `onInitialized` runs once it has completed.
  virtual void Init(std::function<void()> onInitialized) = 0;
  virtual void ActivateApp() = 0;

  static SocialSdk& Current();
  static void Install(std::shared_ptr<SocialSdk> sdk);
};

class RecordingSocialSdk : public SocialSdk {
 public:
  bool IsInitialized() const override;
  void Init(std::function<void()> onInitialized) override;
  void ActivateApp() override;

  // Completes initialisation: marks the SDK initialised and runs every pending
  // completion action, in the order Init was called.
  void CompleteInitialization();

  // "IsInitialized", "Init", "ActivateApp", "InitCompleted", in order.
  const std::vector<std::string>& Calls() const { return calls_; }
  int PendingInits() const { return static_cast<int>(pending_.size()); }

 private:
  bool initialized_ = false;
  std::vector<std::function<void()>> pending_;
  mutable std::vector<std::string> calls_;
};
