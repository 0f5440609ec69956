#include "engine/scene/ProjectSettings.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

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
  if (!root.is_object()) throw SceneLoadError(sourceName, "", "", "the project settings must be a JSON object");
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it.key() != "layers") throw SceneLoadError(sourceName, "", it.key(), "unknown key");
  }
  std::map<int, std::string> layers;
  if (const auto l = root.find("layers"); l != root.end()) {
    if (!l->is_object()) throw SceneLoadError(sourceName, "", "layers", "must map layer numbers to names");
    for (auto it = l->begin(); it != l->end(); ++it) {
      const std::string field = "layers." + it.key();
      int number = -1;
      try {
        std::size_t used = 0;
        number = std::stoi(it.key(), &used);
        if (used != it.key().size()) number = -1;
      } catch (const std::exception&) {
        number = -1;
      }
      if (number < 0 || number > 31) throw SceneLoadError(sourceName, "", field, "a layer number is 0 ... 31");
      if (!it->is_string()) throw SceneLoadError(sourceName, "", field, "a layer name must be a string");
      for (const auto& [n, name] : layers) {
        if (name == it->get<std::string>() && !name.empty()) {
          throw SceneLoadError(sourceName, "", field, "layer " + std::to_string(n) + " has that name already");
        }
      }
      layers[number] = it->get<std::string>();
    }
  }
  for (const auto& [number, name] : layers) LayerMask::SetLayerName(number, name);
}
