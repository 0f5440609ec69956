/*
 * Builds object templates from files and keeps them in one process-wide map keyed by normalised
 * path. Load finds the file itself and has it read from disk, while the loader registered with
 * Resources receives bytes already read; both end in LoadFound, which answers from the map or
 * builds and stores. A SceneLoadError leaves Load as an exception, TryLoad as a log entry and the
 * Resources loader as an error string.
 */
#include "engine/scene/ObjectTemplates.h"

#include <filesystem>
#include <set>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/log/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneLoader.h"

namespace {

const std::vector<std::string>& Extensions() {
  static const std::vector<std::string> extensions = {".prefab.json", ".json"};
  return extensions;
}

struct State {
  // By normalised resource path.
  std::unordered_map<std::string, std::shared_ptr<SceneObjectTemplate>> loaded;
  // A path stays here only while its build is still on the call stack.
  std::set<std::string> loading;  // paths being loaded now (cycle guard)
  bool installed = false;
};

State& TheState() {
  static State state;
  return state;
}

// Builds (or finds) the template of a file Resources has found.
std::shared_ptr<SceneObjectTemplate> LoadFound(const std::string& normalised, const std::string& file,
                                               const std::string* bytes) {
  State& s = TheState();
  if (const auto it = s.loaded.find(normalised); it != s.loaded.end()) {
    if (it->second->root.IsValid()) return it->second;
    s.loaded.erase(it);  // destroyed (an engine reset): read the file again
  }
  // If building a leads to b and b leads back to a, the second insert of a reports false and the
  // recursion ends here.
  if (!s.loading.insert(normalised).second) {
    throw SceneLoadError(file, "", "", "the template refers to itself (through its own references)");
  }
  auto templ = std::make_shared<SceneObjectTemplate>();
  try {
    const SceneDocument doc =
        bytes != nullptr ? SceneDocument::Parse(*bytes, file) : SceneDocument::Load(file);
    templ->root = SceneLoader::BuildTemplate(doc);
    templ->name = templ->root->name();
  } catch (...) {
    // Without this erase, the next attempt at the path would be reported as a cycle.
    s.loading.erase(normalised);
    throw;
  }
  s.loading.erase(normalised);
  // Stored only after a complete build, so a failed file is read afresh next time.
  s.loaded[normalised] = templ;
  return templ;
}

}  // namespace

void ObjectTemplates::InstallResourcesLoader() {
  State& s = TheState();
  if (s.installed) return;
  s.installed = true;
  Resources::RegisterLoader<ObjectTemplate>(
      "ObjectTemplate", Extensions(),
      [](const ResourceFile& file, std::string& error) -> std::shared_ptr<ObjectTemplate> {
        try {
          return LoadFound(file.path, file.file.string(), &file.bytes);
        } catch (const SceneLoadError& e) {
          error = e.what();
          return nullptr;
        }
      });
}

Handle<GameObject> ObjectTemplates::Load(const std::string& resourcePath) {
  InstallResourcesLoader();
  std::filesystem::path file;
  std::string normalised, message;
  switch (Resources::FindFile(resourcePath, Extensions(), file, normalised, message)) {
    case Resources::Lookup::Found:
      break;
    case Resources::Lookup::Missing:
    case Resources::Lookup::Refused:
      throw SceneLoadError(resourcePath, "", "", "no template: " + message);
  }
  return LoadFound(normalised, file.string(), nullptr)->root;
}

Handle<GameObject> ObjectTemplates::TryLoad(const std::string& resourcePath) {
  try {
    return Load(resourcePath);
  } catch (const SceneLoadError& e) {
    Debug::LogError(e.what());
    return {};
  }
}

void ObjectTemplates::Clear() {
  State& s = TheState();
  for (auto& [path, templ] : s.loaded) {
    // An engine reset may already have destroyed the root, leaving a stale handle. The loader
    // stays registered after clearing.
    if (templ->root.IsValid()) Object::DestroyImmediate(Handle<Object>(templ->root));
  }
  s.loaded.clear();
}
