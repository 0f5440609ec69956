// A scene that shows the renderer at work until the game's scenes exist:
// a board with a figure (capsule body, sphere head) on it, a skinned rope
// swinging from above, a piece dissolving and coming back ("_Destruction"),
// a swipe ribbon, confetti on the "Confetti" layer drawn only by a second
// (UI) camera, and a title on a UI canvas. Built in code into the active scene.
//
// Main thread only.
#pragma once

#include <string>

#include "engine/core/Script.h"
#include "engine/math/Color.h"
#include "engine/reflect/SerializedFields.h"

class Material;

// Swings the bones of a rope back and forth about z, each bone a little more
// than the one above it. Bone 0 is the child of this object named
// bonePrefix + "0", bone i + 1 the child of bone i named bonePrefix + (i + 1)
// (as ProceduralRope and ViewerScene name them).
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

struct ViewerScene {
  // Builds the scene's objects into the active scene (layer 8 is named
  // "Confetti" if no layer has that name yet). The same scene as a file:
  // assets/Scenes/Viewer.scene.json.
  static void Build();
};

// Makes the viewer's components known to scene files.
void RegisterGfxComponents();
