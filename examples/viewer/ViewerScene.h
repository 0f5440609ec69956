// The viewer scene: the renderer at work on a board with a figure on it, a
// skinned rope swinging from above (C cuts it), a piece dissolving and coming
// back ("_Destruction"), a swipe ribbon, confetti on the "Confetti" layer
// drawn only by a second (UI) camera, and a title on a UI canvas. The scene
// is the file assets/Scenes/Viewer.scene.json; this is its two helper
// components and the way to load it.
//
// Main thread only.
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

// Swings the bones of a rope back and forth about z, each bone a little more
// than the one above it. Bone 0 is the child of this object named
// bonePrefix + "0", bone i + 1 the child of bone i named bonePrefix + (i + 1)
// (as ProceduralRope names them).
class ViewerRopeSwing : public Script {
 public:
  std::string bonePrefix = "Bone";
  float amplitudeDegrees = 2.5f;  // per bone
  float periodSeconds = 2.4f;
  void Update() override;

  SCINDRA_FIELDS(ViewerRopeSwing, bonePrefix, amplitudeDegrees, periodSeconds)
};

// Runs the "_Destruction" of its renderer's material from 0 to 1 and back,
// over periodSeconds.
class ViewerDissolve : public Script {
 public:
  float periodSeconds = 3.0f;
  void Update() override;

  SCINDRA_FIELDS(ViewerDissolve, periodSeconds)
};

// Makes the two components above known to scene files.
void RegisterViewerComponents();

// The scene file below an assets folder: Scenes/Viewer.scene.json.
std::filesystem::path ViewerSceneFile(const std::filesystem::path& assets);

// Loads the viewer scene in place of what is loaded, set up as the program
// sets up a run from `assets`: the project's layer table (it names the
// "Confetti" layer), the resources below assets/Resources, and every
// component type the scene names (the engine's, the cutter's, the key-press
// cut demo's and the two above). Throws SceneLoadError as any scene load.
void LoadViewerScene(const std::filesystem::path& assets);
