/*
 * Connects asset kinds with two readers: Resources, which answers a bad file with nullptr, and the
 * AssetResolver, whose loaders throw the reason. LoadOrExplain finds the file, loads it through
 * Resources and, only if that fails, reads and parses it a second time to turn the parser's
 * exception into a message. The material and controller parsers call back into it for textures and
 * clips, so a fault in a nested file reaches the outer message. Register must have filled the
 * table of kinds before the first load.
 */
#include "engine/builtin/BuiltinAssets.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/builtin/MaterialFile.h"
#include "engine/builtin/MeshJsonFile.h"
#include "engine/builtin/ObjMeshFile.h"
#include "engine/builtin/ProceduralMeshPath.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/AssetResolver.h"

namespace {

// Builds an asset from a file found by Resources; throws with the fault.
using Parser = std::function<std::shared_ptr<void>(const ResourceFile& file)>;

struct KindInfo {
  std::string name;
  std::vector<std::string> extensions;
  Parser parse;
  std::function<std::shared_ptr<void>(const std::string& path)> load;  // Resources::Load<T>
};

// Keyed by the address that JsonAssets::KindKey gives for a type. A static inside the function
// exists before its first use, whatever the start-up order.
std::map<const void*, KindInfo>& Kinds() {
  static std::map<const void*, KindInfo> kinds;
  return kinds;
}

nlohmann::json ParseJson(const std::string& bytes) {
  try {
    return nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::invalid_argument(std::string("malformed JSON: ") + e.what());
  }
}

// The file as the resources folder names it ("Materials/Rope.mat.json"), or its full path.
std::string DisplayName(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::weakly_canonical(Resources::Root(), ec);
  if (!ec) {
    // Compares path text only. With the root /game/Resources,
    // /game/Resources/Materials/Rope.mat.json gives Materials/Rope.mat.json, while
    // /game/Other/a.json gives ../Other/a.json, which lies outside, so its full path is shown.
    const std::filesystem::path relative = file.lexically_relative(root);
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
  }
  return file.string();
}

// A kind this module loads: registered with Resources too.
template <class T>
void AddKind(std::string name, std::vector<std::string> extensions,
             std::function<std::shared_ptr<T>(const ResourceFile& file)> parse) {
  // Name, extensions and parser are not moved here because ExplainKind below still needs them.
  Resources::RegisterLoader<T>(name, extensions, [parse](const ResourceFile& file, std::string&) {
    return parse(file);  // Resources turns an exception into its error line
  });
  BuiltinAssets::ExplainKind<T>(std::move(name), std::move(extensions), std::move(parse));
}

std::shared_ptr<AnimationClip> LoadClip(const std::string& path) {
  // Turns the nullptr of a missing file into an exception, so that a controller is not handed a
  // null clip.
  std::shared_ptr<AnimationClip> clip = BuiltinAssets::LoadOrExplain<AnimationClip>(path);
  if (!clip) throw std::invalid_argument("the animation clip \"" + path + "\" was not found");
  return clip;
}

}  // namespace

void BuiltinAssets::AddExplainedKind(const void* kindKey, std::string kindName,
                                     std::vector<std::string> extensions,
                                     std::function<std::shared_ptr<void>(const ResourceFile&)> parse,
                                     std::function<std::shared_ptr<void>(const std::string&)> load) {
  // Assignment replaces an earlier entry, so registering a kind again leaves one entry for it.
  Kinds()[kindKey] = KindInfo{std::move(kindName), std::move(extensions), std::move(parse), std::move(load)};
}

std::shared_ptr<void> BuiltinAssets::LoadOrExplain(const void* kindKey, const std::string& path) {
  const auto kind = Kinds().find(kindKey);
  if (kind == Kinds().end())
    throw std::logic_error("BuiltinAssets::LoadOrExplain: the kind is not registered");
  const KindInfo& info = kind->second;

  ResourceFile file;
  std::string message;
  // A missing file stays a plain nullptr for the caller to judge, while a refused path has its
  // reason in message and throws.
  switch (Resources::FindFile(path, info.extensions, file.file, file.path, message)) {
    case Resources::Lookup::Found:
      break;
    case Resources::Lookup::Missing:
      return nullptr;
    case Resources::Lookup::Refused:
      throw std::runtime_error(message);
  }
  if (std::shared_ptr<void> asset = info.load(path)) return asset;
  // Resources logged why it failed; read the file once more to say it to the caller.
  const std::string shown = "\"" + DisplayName(file.file) + "\"";
  std::ifstream in(file.file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // An empty file passes this test: copying nothing sets the fail bit of bytes, not of in, and the
  // parser then gets an empty string.
  if (!in) throw std::runtime_error(shown + " cannot be read");
  file.bytes = bytes.str();
  file.name = file.file.stem().string();
  // Cuts at the first dot because stem removes one extension only: Rope.mat.json becomes Rope.mat,
  // then Rope.
  if (const size_t dot = file.name.find('.'); dot != std::string::npos) file.name.resize(dot);
  try {
    info.parse(file);
  } catch (const std::exception& e) {
    throw std::runtime_error(shown + " is not a valid " + info.name + ": " + e.what());
  }
  // Parsing worked this time although the load did not, so the log is the only place left to look
  // for the reason.
  throw std::runtime_error(shown + " could not be loaded as a " + info.name + " (see the log)");
}

std::shared_ptr<Mesh> BuiltinAssets::LoadMesh(const std::string& path) {
  if (ProceduralMeshPath::IsProcedural(path)) return ProceduralMeshPath::Build(path);
  return LoadOrExplain<Mesh>(path);
}

// The order matters for Mesh: AddKind gives the resolver a loader that knows files only, and the
// last call registers LoadMesh, which takes procedural references too.
void BuiltinAssets::Register() {
  AddKind<Material>("Material", {".mat.json", ".json"}, [](const ResourceFile& f) {
    // The texture loader runs when a material is parsed, not now, so Texture2D may be registered
    // further down.
    return MaterialFile::Parse(f.bytes, f.name,
                               [](const std::string& texture) { return LoadOrExplain<Texture2D>(texture); });
  });
  AddKind<Mesh>("Mesh", {".obj", ".mesh.json"}, [](const ResourceFile& f) {
    const std::string file = f.file.filename().string();
    // 10 is the length of ".mesh.json": rock.mesh.json has 14 characters and keeps the first 4,
    // rock.
    if (file.ends_with(".mesh.json")) return MeshJsonFile::Parse(f.bytes, file.substr(0, file.size() - 10));
    return ObjMeshFile::Parse(f.bytes, f.name);
  });
  AddKind<AnimationClip>("AnimationClip", {".anim.json", ".json"}, [](const ResourceFile& f) {
    std::shared_ptr<AnimationClip> clip = AnimationClip::FromJson(ParseJson(f.bytes), "AnimationClip");
    if (clip->name.empty()) clip->name = f.name;
    return clip;
  });
  AddKind<AnimatorController>("AnimatorController", {".controller.json", ".json"}, [](const ResourceFile& f) {
    std::shared_ptr<AnimatorController> controller =
        AnimatorController::FromJson(ParseJson(f.bytes), "AnimatorController", LoadClip);
    if (controller->name.empty()) controller->name = f.name;
    return controller;
  });
  AddKind<Avatar>("Avatar", {".avatar.json", ".json"}, [](const ResourceFile& f) {
    const nlohmann::json j = ParseJson(f.bytes);
    if (!j.is_object()) throw std::invalid_argument("an avatar is a JSON object");
    auto avatar = std::make_shared<Avatar>();
    avatar->name = f.name;
    // An empty object is valid and leaves the file name as the avatar's name.
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() != "name") throw std::invalid_argument(it.key() + ": unknown member (members: name)");
      if (!it.value().is_string()) throw std::invalid_argument("name must be a string");
      avatar->name = it.value().get<std::string>();
    }
    return avatar;
  });

  // Resources loads these itself; the resolver only needs their faults explained.
  ExplainKind<Texture2D>("Texture2D", {".png", ".jpg", ".jpeg"}, [](const ResourceFile& f) {
    // FromImage reports a fault by a null result and a text, which are turned into the exception
    // that LoadOrExplain expects from a parser.
    std::string error;
    std::shared_ptr<Texture2D> texture = Texture2D::FromImage(f.bytes, f.name, error);
    if (!texture) throw std::invalid_argument(error);
    return texture;
  });
  ExplainKind<AudioClip>("AudioClip", {".wav"}, [](const ResourceFile& f) {
    std::string error;
    std::shared_ptr<AudioClip> clip = AudioClip::FromWav(f.bytes, f.name, error);
    if (!clip) throw std::invalid_argument(error);
    return clip;
  });
  ExplainKind<TextAsset>("TextAsset", {".txt", ".json", ".csv", ".xml", ".md", ".yaml", ".bytes", ".html"},
                         [](const ResourceFile& f) { return std::make_shared<TextAsset>(f.bytes, f.name); });

  // Procedural references are built, not read: the resolver knows them first.
  AssetResolver::Default().Register<Mesh>("Mesh", [](const std::string& path) { return LoadMesh(path); });
}
