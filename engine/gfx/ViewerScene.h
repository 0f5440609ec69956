// A scene that shows the renderer at work until the game's scenes exist:
// a board with a figure (capsule body, sphere head) on it, a skinned rope
// swinging from above, a piece dissolving and coming back ("_Destruction"),
// a swipe ribbon, confetti on the "Confetti" layer drawn only by a second
// (UI) camera, and a screen label. Built in code into the active scene.
//
// Main thread only.
#pragma once

#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"

class Material;

// Swings the bones of a rope (its own transform's descendants) back and
// forth about z, each bone a little more than the one above it.
class ViewerRopeSwing : public MonoBehaviour {
 public:
  float amplitudeDegrees = 2.5f;  // per bone
  float periodSeconds = 2.4f;
  void Update() override;
};

// Runs a material's "_Destruction" from 0 to 1 and back, over periodSeconds.
class ViewerDissolve : public MonoBehaviour {
 public:
  float periodSeconds = 3.0f;
  void Update() override;
};

// A text label drawn over the scene while it is enabled, in screen pixels
// relative to the screen's top (so it stays up there in any window size).
class ViewerLabel : public MonoBehaviour {
 public:
  std::string text = "Label";
  float fontSize = 64.0f;      // pixels at 1242 x 2208; scaled with the screen's height
  float topMargin = 120.0f;    // pixels from the top, at 1242 x 2208
  Color color = Color::white();
  void OnEnable() override;
  void OnDisable() override;

 private:
  int32_t source_ = 0;
};

struct ViewerScene {
  // Builds the scene's objects into the active scene (layer 8 is named
  // "Confetti" if no layer has that name yet).
  static void Build();
};
