/*
 * Turns a type key and a path into a shared asset, asking the resolver's own loaders first and the
 * JSON asset table second. Successful results go into a cache that holds strong references, so
 * they stay alive until ClearCache. A second map leads from asset address back to path; the two
 * are filled and cleared together.
 */
#include "engine/scene/AssetResolver.h"

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"

AssetResolver& AssetResolver::Default() {
  static AssetResolver resolver;
  // A reset engine (tests, the headless runner) starts from the files again,
  // so a resources folder changed in between is read afresh.
  static const bool hooked = [] {
    // Only `reset` matters here; `run` is empty.
    FrameHook hook;
    hook.phase = FramePhase::EndOfFrame;
    hook.name = "asset cache";
    hook.run = [] {};
    hook.reset = [] { resolver.ClearCache(); };
    Engine::AddHook(std::move(hook));
    return true;
  }();
  (void)hooked;
  return resolver;
}

std::shared_ptr<void> AssetResolver::Resolve(const void* key, const std::string& path, std::string& error) {
  const auto cacheKey = std::make_pair(key, path);
  // Only successes are cached, so a failed path is tried again on the next call.
  if (const auto hit = cache_.find(cacheKey); hit != cache_.end()) return hit->second;
  std::string kindName;
  std::function<std::shared_ptr<void>(const std::string&)> load;
  if (const auto kind = kinds_.find(key); kind != kinds_.end()) {
    kindName = kind->second.name;
    load = kind->second.load;
  } else if (const auto shared = JsonAssets::Find(key)) {
    kindName = shared->name;
    load = shared->load;
  } else {
    error = "no asset loader is registered for the asset type of this field (path \"" + path + "\")";
    return nullptr;
  }
  std::shared_ptr<void> asset;
  try {
    asset = load(path);
  } catch (const std::exception& e) {
    error = kindName + " \"" + path + "\" could not be loaded: " + e.what();
    return nullptr;
  }
  if (!asset) {
    error = kindName + " \"" + path + "\" was not found";
    return nullptr;
  }
  cache_.emplace(cacheKey, asset);
  // The strong reference in `cache_` keeps this address from being reused. An asset resolved under
  // two paths keeps the later one.
  paths_[asset.get()] = path;
  return asset;
}

bool AssetResolver::HasKind(const void* key) const {
  return kinds_.count(key) != 0 || JsonAssets::Find(key) != nullptr;
}

std::string AssetResolver::PathOf(const void* asset) const {
  const auto it = paths_.find(asset);
  return it == paths_.end() ? Resources::PathOf(asset) : it->second;
}

void AssetResolver::ClearCache() {
  cache_.clear();
  paths_.clear();
}
