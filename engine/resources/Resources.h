// Loading assets by resource path from one folder, the resources root.
//
// Paths are relative to the root, with "/" between folders and the extension left out
// ("SettingAssets/SoundResourceSO", "System/SoundManager"); each asset kind tries its own
// extensions in order, then the path as written ("Data/notes.txt" works too). A path
// cannot leave the root: "..", absolute paths, "\" and symbolic links that lead outside
// (checked on the canonical path) are refused with an error.
//
// The root, first match wins: SetRoot(folder); the environment variable
// SCINDRA_RESOURCES; "assets/Resources" beside the program or in ../share/scindra/
// above it (the build links the source tree's assets/ beside the programs, tests
// and benchmarks); "assets/Resources" of the working folder.
//
// Asset kinds and their extensions:
//   TextAsset        .txt .json .csv .xml .md .yaml .bytes .html
//   AudioClip        .wav
//   Texture2D        .png .jpg .jpeg
//   settings assets  .json: any default-constructible record with SCINDRA_FIELDS, read
//                    with JsonRecord; OnEnable() is called after loading when the
//                    record has one
//   ObjectTemplate   none built in: the scene module registers the loader
//   anything else    RegisterLoader<T>(...)
//
// Results: the asset, shared (loading one path twice gives the same object while anyone
// holds it); nullptr with a warning when nothing is found; nullptr with an error naming
// the file when the file is malformed, the path is refused or the kind has no loader.
//
// Thread-safety: every function may be called from any thread; loaders run outside the
// internal lock, so a loader may load other resources (settings assets that reference
// clips do).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/serialization/JsonAssets.h"
#include "engine/serialization/JsonRecord.h"

// What a loader is given: the file found for a resource path, already read.
struct ResourceFile {
  std::string path;            // the resource path, normalised ("System/SoundManager")
  std::filesystem::path file;  // the file found, canonical
  std::string name;            // the file name without folder and extension
  std::string bytes;           // the whole file
};

class Resources {
 public:
  // Builds the asset from the file, or returns nullptr and says what is wrong in `error`
  // (the message is logged with the file's name).
  template <class T>
  using Loader = std::function<std::shared_ptr<T>(const ResourceFile& file, std::string& error)>;

  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    if constexpr (JsonDetail::Record<T>) EnsureSettingsKind<T>();
    return std::static_pointer_cast<T>(LoadKind(JsonAssets::KindKey<T>(), path, typeid(T).name()));
  }

  // Installs (or replaces) the loader of assets of type T, found by trying `extensions`
  // (each with its leading "."). Assets of the kind can then also be referenced by path
  // from JSON records (JsonAssets).
  template <class T>
  static void RegisterLoader(std::string kindName, std::vector<std::string> extensions, Loader<T> loader) {
    RegisterKind(
        JsonAssets::KindKey<T>(), kindName, std::move(extensions),
        [loader = std::move(loader)](const ResourceFile& file, std::string& error) -> std::shared_ptr<void> {
          return loader(file, error);
        });
    JsonAssets::Register<T>(
        std::move(kindName), [](const std::string& path) { return Load<T>(path); },
        [](const T& asset) { return PathOf(&asset); });
  }

  // The root folder in use, and the one used when SetRoot was not called.
  static std::string Root();
  static std::string DefaultRoot();
  // Sets the root folder ("" goes back to the default) and forgets the loaded assets.
  static void SetRoot(const std::string& folder);

  // The resource path an asset was loaded from, "" for one not loaded here.
  static std::string PathOf(const void* asset);
  // Forgets every loaded asset (they live on while held); the next Load reads the file.
  static void UnloadUnusedAssets();

  enum class Lookup { Found, Missing, Refused };
  // Finds the file for `path` with the rules above; `message` says why on Missing or Refused.
  static Lookup FindFile(std::string_view path, const std::vector<std::string>& extensions,
                         std::filesystem::path& file, std::string& normalised, std::string& message);

 private:
  using AnyLoader = std::function<std::shared_ptr<void>(const ResourceFile&, std::string&)>;
  static std::shared_ptr<void> LoadKind(const void* kindKey, std::string_view path, const char* typeName);
  static void RegisterKind(const void* kindKey, std::string kindName, std::vector<std::string> extensions,
                           AnyLoader loader);
  static bool HasKind(const void* kindKey);

  template <class T>
  static void EnsureSettingsKind() {
    static const bool registered = [] {
      if (!HasKind(JsonAssets::KindKey<T>())) {
        RegisterLoader<T>(std::string(T::kSerializedTypeName), {".json"},
                          [](const ResourceFile& file, std::string& error) -> std::shared_ptr<T> {
                            auto asset = std::make_shared<T>();
                            try {
                              JsonDetail::ReadRecord(JsonDetail::Parse(file.bytes), *asset,
                                                     JsonDetail::RootName<T>());
                            } catch (const JsonError& e) {
                              error = e.what();
                              return nullptr;
                            }
                            if constexpr (requires(T & t) { t.OnEnable(); }) asset->OnEnable();
                            return asset;
                          });
      }
      return true;
    }();
    (void)registered;
  }
};
