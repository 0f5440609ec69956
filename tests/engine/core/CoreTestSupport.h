// Shared fixture of the core tests: a fresh engine per test, a silent log,
// and a behaviour that records its callbacks into one journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "tests/FreshEngineTest.h"

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class EngineTest : public FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    Journal().clear();
  }
  static void Frames(int count = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) Engine::Frame(dt);
  }
};

// Writes "<label>.<Callback>" for every callback it receives.
class Recorder : public Script {
 public:
  explicit Recorder(std::string label = "R") : label_(std::move(label)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  const std::string& label() const { return label_; }

 protected:
  void Note(const char* what) { Journal().push_back(label_ + "." + what); }

 private:
  std::string label_;
};
