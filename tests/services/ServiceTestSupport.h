// Shared set-up of the services tests: a scratch folder that serves as the
// resources root and holds small scene files and build lists.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/builtin/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/log/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/storage/PreferenceStore.h"
#include "services/SaveData.h"
#include "services/ServiceTypes.h"

namespace services_test {

constexpr float kFrame = 1.0f / 60.0f;

class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("scindra_services_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Write(const std::string& relative, const std::string& text) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  std::string path() const { return path_.string(); }
  std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

 private:
  std::filesystem::path path_;
};

// A clean engine, an in-memory store, a fresh save record, and `root` as the
// resources folder.
inline void ResetServices(const std::string& resourcesRoot) {
  Debug::SetConsoleEnabled(false);
  Engine::Reset();
  RegisterEngineTypes();
  RegisterServiceTypes();
  PreferenceStore::OpenInMemory();
  SaveData::i() = SaveData{};
  Resources::SetRoot(resourcesRoot);
}

inline Handle<GameObject> FindObject(const std::string& name) {
  for (auto& go : Object::FindObjectsOfType<GameObject>(true)) {
    if (go->name() == name) return go;
  }
  return {};
}

}  // namespace services_test
