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
#include "tests/TempFolder.h"

namespace services_test {

constexpr float kFrame = 1.0f / 60.0f;

using TempDir = Scindra::Testing::TempFolder;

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
