// The fixture of tests that run the engine: a fresh engine before and after
// every test and the log kept off the console. Fixtures that need more derive
// from it and call FreshEngineTest::SetUp() first.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Debug.h"

class FreshEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    Engine::Reset();
  }
  void TearDown() override { Engine::Reset(); }
};
