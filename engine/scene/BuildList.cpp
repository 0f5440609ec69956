/*
 * Turns a JSON file into an ordered list of scene paths and answers lookups between a position and
 * its path. Load checks the whole file before it constructs the object, so a caller gets a
 * complete list or an exception; the constructor itself checks nothing. Lookups compare and return
 * the text as written, and only FilePathAt brings in the folder.
 */
#include "engine/scene/BuildList.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/scene/SceneLoadError.h"

BuildList::BuildList(std::vector<std::string> scenePaths, std::string baseDirectory)
    : paths_(std::move(scenePaths)), baseDirectory_(std::move(baseDirectory)) {}

BuildList BuildList::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneLoadError(path, "", "", "the build list cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    throw SceneLoadError(path, "", "", std::string("malformed JSON: ") + e.what());
  }
  if (!root.is_object()) throw SceneLoadError(path, "", "", "the build list must be a JSON object");
  // Runs before the search for "scenes", so a misspelt key such as "scene" is reported by its own
  // name.
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it.key() != "scenes") throw SceneLoadError(path, "", it.key(), "unknown key");
  }
  const auto scenes = root.find("scenes");
  if (scenes == root.end() || !scenes->is_array())
    throw SceneLoadError(path, "", "scenes", "missing or not an array");
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < scenes->size(); ++i) {
    const auto& entry = (*scenes)[i];
    const std::string field = "scenes[" + std::to_string(i) + "]";
    if (!entry.is_string() || entry.get<std::string>().empty()) {
      throw SceneLoadError(path, "", field, "must be a non-empty path string");
    }
    // Compares exact text, so "A.json" and "./A.json" count as two scenes. Without repeats,
    // IndexOf gives each loaded path its one index.
    for (const auto& earlier : paths) {
      if (earlier == entry.get<std::string>())
        throw SceneLoadError(path, "", field, "the scene is listed twice");
    }
    paths.push_back(entry.get<std::string>());
  }
  // For a bare file name the parent path is empty, and FilePathAt then returns relative paths
  // unchanged.
  return BuildList(std::move(paths), std::filesystem::path(path).parent_path().string());
}

std::string BuildList::PathAt(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= count()) return {};
  return paths_[static_cast<std::size_t>(buildIndex)];
}

std::string BuildList::FilePathAt(int buildIndex) const {
  const std::string written = PathAt(buildIndex);
  if (written.empty()) return {};
  const std::filesystem::path p(written);
  if (p.is_absolute() || baseDirectory_.empty()) return written;
  return (std::filesystem::path(baseDirectory_) / p).string();
}

int BuildList::IndexOf(const std::string& path) const {
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    if (paths_[i] == path) return static_cast<int>(i);
  }
  return -1;
}
