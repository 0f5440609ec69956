// Shared set-up of the built-in type tests: a clean engine with every engine
// type registered, the console quiet, and an optional scratch resources folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/builtin/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/log/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/scene/AssetResolver.h"
#include "tests/FreshEngineTest.h"
#include "tests/TempFolder.h"

class BuiltinTest : public FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    Audio::SetSilent(true);
    RegisterEngineTypes();
    AssetResolver::Default().ClearCache();
  }
  void TearDown() override {
    Engine::Reset();
    Resources::SetRoot("");
    AssetResolver::Default().ClearCache();
    scratchFolder_.reset();
  }

  // The shipped resources folder (assets/Resources) as the root.
  static void UseShippedResources() {
    Resources::SetRoot((std::filesystem::path(SCINDRA_ASSETS) / "Resources").string());
    AssetResolver::Default().ClearCache();
  }

  // A fresh, empty resources folder as the root.
  void UseScratchResources() {
    scratchFolder_.emplace();
    scratch_ = scratchFolder_->Path();
    Resources::SetRoot(scratch_.string());
    AssetResolver::Default().ClearCache();
  }

  // Writes a file below the scratch root ("Materials/Bad.mat.json").
  void Write(const std::string& relative, std::string_view bytes) const {
    const std::filesystem::path file = scratch_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Copies a shipped resource into the scratch root.
  void CopyShipped(const std::string& relative) const {
    const std::filesystem::path to = scratch_ / relative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(std::filesystem::path(SCINDRA_ASSETS) / "Resources" / relative, to);
  }

 private:
  std::optional<Scindra::Testing::TempFolder> scratchFolder_;
  std::filesystem::path scratch_;
};
