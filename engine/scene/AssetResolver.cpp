#include "engine/scene/AssetResolver.h"

AssetResolver& AssetResolver::Default() {
  static AssetResolver resolver;
  return resolver;
}

std::shared_ptr<void> AssetResolver::Resolve(const void* key, const std::string& path, std::string& error) {
  const auto kind = kinds_.find(key);
  if (kind == kinds_.end()) {
    error = "no asset loader is registered for the asset type of this field (path \"" + path + "\")";
    return nullptr;
  }
  const auto cacheKey = std::make_pair(key, path);
  if (const auto hit = cache_.find(cacheKey); hit != cache_.end()) return hit->second;
  std::shared_ptr<void> asset;
  try {
    asset = kind->second.load(path);
  } catch (const std::exception& e) {
    error = kind->second.name + " \"" + path + "\" could not be loaded: " + e.what();
    return nullptr;
  }
  if (!asset) {
    error = kind->second.name + " \"" + path + "\" was not found";
    return nullptr;
  }
  cache_.emplace(cacheKey, asset);
  paths_[asset.get()] = path;
  return asset;
}

std::string AssetResolver::PathOf(const void* asset) const {
  const auto it = paths_.find(asset);
  return it == paths_.end() ? std::string() : it->second;
}

void AssetResolver::ClearCache() {
  cache_.clear();
  paths_.clear();
}
