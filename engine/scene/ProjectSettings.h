// The project's layer table and layer collision matrix as data:
//
//   { "layers": { "8": "Confetti", "9": "Rope" },
//     "ignoredLayerCollisions": [["Rope", "Rope"], ["Confetti", "Default"]] }
//
// Each pair names two layers (of this file or built in) whose colliders pass
// through each other and report no contacts; every other pair collides
// (LayerMask::SetLayerCollisionIgnored, applied by the physics system).
// Layers 0 ... 31; the built-in names (0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI") stay unless the file renames them.
// Engine::Reset restores the built-in table, so a run applies the file after
// resetting. Main thread only.
#pragma once

#include <string>

class ProjectSettings {
 public:
  // Reads and applies the file; a malformed file (a layer number outside
  // 0 ... 31, one name for two layers, a pair that is not two known layer
  // names) is a SceneLoadError and nothing is applied.
  static void Load(const std::string& path);
  static void Apply(const std::string& jsonText, const std::string& sourceName);
};
