// Loaders for the asset kinds that engine modules define but do not load
// themselves, and for every kind the errors that scene files need.
//
// Registered with Resources (so Resources::Load<T> works) and with the scene
// module's AssetResolver (asset fields of scene files and templates):
//   Material            "<path>.mat.json" or "<path>.json"     MaterialFile
//   Mesh                "<path>.obj"                           ObjMeshFile
//                       "Procedural/<Shape>?<parameters>"     ProceduralMeshPath
//                       (built, not read: asset fields and LoadMesh only)
//   AnimatorController  "<path>.controller.json" or ".json"    AnimatorController::FromJson;
//                       a string clip reference is an AnimationClip resource path
//   AnimationClip       "<path>.anim.json" or ".json"          AnimationClip::FromJson
//   Avatar              "<path>.avatar.json" or ".json"        {"name": "Person"} (every
//                       member optional; the name defaults to the file name)
//
// Resources alone answers a malformed file with nullptr and a line in the log;
// an asset field of a scene would then read "not found". The resolver's
// loaders installed here (for the kinds above and for Texture2D, AudioClip and
// TextAsset) throw instead, with the file and the fault:
//   "Materials/Broken.mat.json" is not a valid Material: textures._MainTex: ...
// so that the scene load fails with a message that names the file.
//
// Register and ExplainKind: main thread, at start-up (they write the
// resolver and a kind table). LoadOrExplain and LoadMesh only read that table
// and go through Resources, so the loaders may run on any thread, as
// Resources allows.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/scene/AssetResolver.h"
#include "engine/serialization/JsonAssets.h"

class Mesh;

class BuiltinAssets {
 public:
  // Installs every loader. Idempotent.
  static void Register();

  // The asset of kind T at a resource path, through Resources (shared with
  // Resources::Load<T>). nullptr when no file exists there; throws
  // std::runtime_error naming the file and the fault when the path is refused
  // or the file is not a valid T. T: one of the kinds above or Texture2D,
  // AudioClip, TextAsset (after Register).
  template <class T>
  static std::shared_ptr<T> LoadOrExplain(const std::string& path) {
    return std::static_pointer_cast<T>(LoadOrExplain(JsonAssets::KindKey<T>(), path));
  }

  // A mesh by resource path or procedural reference ("Procedural/Box?size=1,0.2,2").
  // nullptr when no file exists; throws std::runtime_error or
  // std::invalid_argument naming the fault otherwise. Procedural meshes are
  // built anew on each call (the resolver caches per path).
  static std::shared_ptr<Mesh> LoadMesh(const std::string& path);

  // Has the resolver explain the faults of one more kind whose loader is
  // registered with Resources elsewhere: assets still come from
  // Resources::Load<T>; `parse` (what that loader does, throwing the fault)
  // runs again only to say why a file failed. `extensions` as registered.
  template <class T>
  static void ExplainKind(std::string kindName, std::vector<std::string> extensions,
                          std::function<std::shared_ptr<T>(const ResourceFile& file)> parse) {
    AddExplainedKind(
        JsonAssets::KindKey<T>(), kindName, std::move(extensions),
        [parse = std::move(parse)](const ResourceFile& file) -> std::shared_ptr<void> { return parse(file); },
        [](const std::string& path) -> std::shared_ptr<void> { return Resources::Load<T>(path); });
    AssetResolver::Default().Register<T>(std::move(kindName),
                                         [](const std::string& path) { return LoadOrExplain<T>(path); });
  }

 private:
  static std::shared_ptr<void> LoadOrExplain(const void* kindKey, const std::string& path);
  static void AddExplainedKind(const void* kindKey, std::string kindName, std::vector<std::string> extensions,
                               std::function<std::shared_ptr<void>(const ResourceFile&)> parse,
                               std::function<std::shared_ptr<void>(const std::string&)> load);
};
