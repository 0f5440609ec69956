#include "engine/scene/ObjectTemplates.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/log/Debug.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneLoader.h"

namespace fs = std::filesystem;

namespace {

struct State {
  std::string root;
  bool rootSet = false;
  std::function<std::string(const std::string&)> locator;
  std::unordered_map<std::string, Handle<GameObject>> loaded;
  std::set<std::string> loading;  // paths being loaded now (cycle guard)
};

State& TheState() {
  static State state;
  return state;
}

bool LeavesRoot(const std::string& resourcePath) {
  const fs::path p(resourcePath);
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return true;
  for (const auto& part : p) {
    if (part == "..") return true;
  }
  return false;
}

std::string DefaultLocate(const std::string& resourcePath) {
  if (resourcePath.empty() || LeavesRoot(resourcePath)) return {};
  const fs::path base = fs::path(ObjectTemplates::resourcesRoot()) / resourcePath;
  std::vector<fs::path> candidates;
  if (base.has_extension()) candidates.push_back(base);
  candidates.push_back(fs::path(base.string() + ".prefab.json"));
  candidates.push_back(fs::path(base.string() + ".json"));
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(c, ec)) return c.string();
  }
  return {};
}

}  // namespace

void ObjectTemplates::SetResourcesRoot(std::string root) {
  TheState().root = std::move(root);
  TheState().rootSet = true;
}

std::string ObjectTemplates::resourcesRoot() {
  const State& s = TheState();
  if (s.rootSet) return s.root;
  if (const char* env = std::getenv("SCINDRA_RESOURCES"); env != nullptr && *env != '\0') return env;
  return "assets/Resources";
}

void ObjectTemplates::SetLocator(std::function<std::string(const std::string&)> locator) {
  TheState().locator = std::move(locator);
}

std::string ObjectTemplates::Locate(const std::string& resourcePath) {
  const State& s = TheState();
  return s.locator ? s.locator(resourcePath) : DefaultLocate(resourcePath);
}

Handle<GameObject> ObjectTemplates::Load(const std::string& resourcePath) {
  State& s = TheState();
  if (const auto it = s.loaded.find(resourcePath); it != s.loaded.end()) {
    if (it->second.IsValid()) return it->second;
    s.loaded.erase(it);  // destroyed (an engine reset): read the file again
  }
  if (LeavesRoot(resourcePath)) {
    throw SceneLoadError(resourcePath, "", "", "a template path must stay inside the resources folder");
  }
  const std::string file = Locate(resourcePath);
  if (file.empty()) {
    throw SceneLoadError(resourcePath, "", "",
                         "no template file for this resource path under \"" + resourcesRoot() + "\"");
  }
  if (!s.loading.insert(resourcePath).second) {
    throw SceneLoadError(file, "", "", "the template refers to itself (through its own references)");
  }
  Handle<GameObject> templ;
  try {
    const SceneDocument doc = SceneDocument::Load(file);
    templ = SceneLoader::BuildTemplate(doc);
  } catch (...) {
    s.loading.erase(resourcePath);
    throw;
  }
  s.loading.erase(resourcePath);
  s.loaded[resourcePath] = templ;
  return templ;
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
    if (templ.IsValid()) Object::DestroyImmediate(Handle<Object>(templ));
  }
  s.loaded.clear();
}
