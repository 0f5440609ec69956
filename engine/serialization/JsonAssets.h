// Asset references inside JSON records: a field `std::shared_ptr<AudioClip>` is written
// as the asset's resource path ("Sounds/Clear") and read by loading that path. The
// serializer knows no asset type itself; the module that loads a type registers it here
// (engine/resources does so for its own types). Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <string>

class JsonAssets {
 public:
  // An identity for T that works on incomplete types.
  template <class T>
  static const void* KindKey() {
    static const char key = 0;
    return &key;
  }

  // `load` returns nullptr when nothing is found at the path (it logs why);
  // `pathOf` gives the path an asset was loaded from, "" when it has none.
  template <class T>
  static void Register(std::string kindName, std::function<std::shared_ptr<T>(const std::string& path)> load,
                       std::function<std::string(const T& asset)> pathOf) {
    Kind kind;
    kind.name = std::move(kindName);
    kind.load = [load = std::move(load)](const std::string& path) -> std::shared_ptr<void> {
      return load(path);
    };
    kind.pathOf = [pathOf = std::move(pathOf)](const void* asset) {
      return pathOf(*static_cast<const T*>(asset));
    };
    RegisterKind(KindKey<T>(), std::move(kind));
  }

  struct Kind {
    std::string name;
    std::function<std::shared_ptr<void>(const std::string&)> load;
    std::function<std::string(const void*)> pathOf;
  };
  // The registered kind, or nullptr.
  static std::shared_ptr<const Kind> Find(const void* kindKey);

 private:
  static void RegisterKind(const void* kindKey, Kind kind);
};
