// Turns the resource paths written in scene files into shared assets (meshes,
// materials, textures, audio clips, text assets, settings assets, templates).
//
// Pluggable: a type registered here with Register<T>() is loaded by its
// loader; every other type goes to the loaders known to the JSON serializer's
// asset table (engine/serialization/JsonAssets.h), where Resources registers
// its kinds (text assets, audio clips, textures, settings assets and whatever
// other modules give Resources::RegisterLoader: meshes, materials). Results are
// cached by (type, path), so a scene that names one material a hundred times
// loads it once, and the path of a loaded asset can be found again for the
// debug dump. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/serialization/JsonAssets.h"

class AssetResolver {
 public:
  // The resolver that scene loads and templates use unless told otherwise.
  static AssetResolver& Default();

  // A type's identity that works on incomplete types (no RTTI needed); the
  // same one the serializer's asset table uses.
  template <class T>
  static const void* KindKey() {
    return JsonAssets::KindKey<T>();
  }

  // Installs the loader for assets of type T; `kindName` names the kind in errors
  // ("Material"). The loader returns nullptr when the path names no such asset.
  template <class T>
  void Register(std::string kindName, std::function<std::shared_ptr<T>(const std::string& path)> loader) {
    Kind kind;
    kind.name = std::move(kindName);
    kind.load = [loader = std::move(loader)](const std::string& path) -> std::shared_ptr<void> {
      return loader(path);
    };
    kinds_[KindKey<T>()] = std::move(kind);
  }

  // Loads (or finds in the cache) the asset of kind `key` at `path`. Returns
  // nullptr and fills `error` when no loader is registered or nothing is found.
  std::shared_ptr<void> Resolve(const void* key, const std::string& path, std::string& error);

  template <class T>
  std::shared_ptr<T> Resolve(const std::string& path, std::string& error) {
    return std::static_pointer_cast<T>(Resolve(KindKey<T>(), path, error));
  }

  // Registered here or in the serializer's asset table.
  bool HasKind(const void* key) const;

  // The path an asset was resolved from, or empty for one this resolver did not load.
  std::string PathOf(const void* asset) const;

  // Forgets the cache (the assets live on while anything holds them).
  void ClearCache();

 private:
  struct Kind {
    std::string name;
    std::function<std::shared_ptr<void>(const std::string&)> load;
  };
  std::map<const void*, Kind> kinds_;
  std::map<std::pair<const void*, std::string>, std::shared_ptr<void>> cache_;
  std::map<const void*, std::string> paths_;
};
