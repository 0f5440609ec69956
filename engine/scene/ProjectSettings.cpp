/*
 * Reads layer names and ignored collision pairs from JSON and passes them to LayerMask. Load
 * fetches the file's bytes and Apply does the rest, collecting both sections into local containers
 * first. LayerMask is changed only after every check has passed, so text refused with a
 * SceneLoadError leaves the layer setup as it was.
 */
#include "engine/scene/ProjectSettings.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/scene/SceneLoadError.h"

void ProjectSettings::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneLoadError(path, "", "", "the project settings cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  Apply(text.str(), path);
}

void ProjectSettings::Apply(const std::string& jsonText, const std::string& sourceName) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(jsonText, nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    throw SceneLoadError(sourceName, "", "", std::string("malformed JSON: ") + e.what());
  }
  if (!root.is_object())
    throw SceneLoadError(sourceName, "", "", "the project settings must be a JSON object");
  // Unknown keys are refused so that a misspelt section is reported instead of being skipped.
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it.key() != "layers" && it.key() != "ignoredLayerCollisions") {
      throw SceneLoadError(sourceName, "", it.key(), "unknown key (keys: layers, ignoredLayerCollisions)");
    }
  }
  std::map<int, std::string> layers;
  if (const auto l = root.find("layers"); l != root.end()) {
    if (!l->is_object()) throw SceneLoadError(sourceName, "", "layers", "must map layer numbers to names");
    for (auto it = l->begin(); it != l->end(); ++it) {
      const std::string field = "layers." + it.key();
      int number = -1;
      try {
        // stoi stops at the first character that is not a digit: "3x" gives 3 with used at 1, but
        // the key has 2 characters, so the number becomes -1 and fails the range check. Text
        // without a number, or one too large for int, throws and also ends as -1.
        std::size_t used = 0;
        number = std::stoi(it.key(), &used);
        if (used != it.key().size()) number = -1;
      } catch (const std::exception&) {
        number = -1;
      }
      if (number < 0 || number > 31)
        throw SceneLoadError(sourceName, "", field, "a layer number is 0 ... 31");
      if (!it->is_string()) throw SceneLoadError(sourceName, "", field, "a layer name must be a string");
      for (const auto& [n, name] : layers) {
        // A name must lead back to one number, because the collision pairs refer to layers by
        // name. Empty names are exempt, so several layers may have one.
        if (name == it->get<std::string>() && !name.empty()) {
          throw SceneLoadError(sourceName, "", field,
                               "layer " + std::to_string(n) + " has that name already");
        }
      }
      layers[number] = it->get<std::string>();
    }
  }
  // The pairs name layers of this file or built-in ones (not renamed here).
  auto layerNamed = [&](const std::string& name) {
    for (const auto& [n, given] : layers) {
      if (given == name) return n;
    }
    // Names from the file win. A built-in name counts only if the file leaves its number alone: if
    // LayerMask knows 4 as "Water" and the file names 4 "Lava", "Water" gives -1, since that name
    // is about to be replaced.
    const int32_t builtIn = LayerMask::NameToLayer(name);
    return builtIn >= 0 && layers.count(builtIn) == 0 ? builtIn : -1;
  };
  std::vector<std::pair<int, int>> ignored;
  if (const auto c = root.find("ignoredLayerCollisions"); c != root.end()) {
    if (!c->is_array()) {
      throw SceneLoadError(sourceName, "", "ignoredLayerCollisions",
                           "must be a list of [layer name, layer name] pairs");
    }
    for (std::size_t i = 0; i < c->size(); ++i) {
      const std::string field = "ignoredLayerCollisions[" + std::to_string(i) + "]";
      const nlohmann::json& pair = (*c)[i];
      if (!pair.is_array() || pair.size() != 2) {
        throw SceneLoadError(sourceName, "", field,
                             "a pair is a list of two layer names, got " + pair.dump());
      }
      int found[2];
      for (std::size_t k = 0; k < 2; ++k) {
        // Points at one entry, so a bad first name in the third pair is reported at
        // ignoredLayerCollisions[2][0].
        const std::string at = field + "[" + std::to_string(k) + "]";
        if (!pair[k].is_string()) throw SceneLoadError(sourceName, "", at, "a layer name must be a string");
        found[k] = layerNamed(pair[k].get<std::string>());
        if (found[k] < 0) {
          throw SceneLoadError(sourceName, "", at,
                               "no layer is named \"" + pair[k].get<std::string>() + "\"");
        }
      }
      ignored.emplace_back(found[0], found[1]);
    }
  }
  for (const auto& [number, name] : layers) LayerMask::SetLayerName(number, name);
  // Pairs are only ever switched to ignored; those the file does not list keep their current
  // setting.
  for (const auto& [a, b] : ignored) LayerMask::SetLayerCollisionIgnored(a, b, true);
}
