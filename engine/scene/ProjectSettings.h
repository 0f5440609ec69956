// The project's layer table as data:
//
//   { "layers": { "8": "Confetti", "9": "Rope" } }
//
// Layers 0 ... 31; the built-in names (0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI") stay unless the file renames them.
// Engine::Reset restores the built-in table, so a run applies the file after
// resetting. Main thread only.
#pragma once

#include <string>

class ProjectSettings {
 public:
  // Reads and applies the file; a malformed file (or a layer number outside
  // 0 ... 31, or one name for two layers) is a SceneLoadError and nothing is applied.
  static void Load(const std::string& path);
  static void Apply(const std::string& jsonText, const std::string& sourceName);
};
