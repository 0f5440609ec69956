// The swipe cutter: while the primary pointer is held a line follows it from
// where the drag began; on release the trail plays along the swipe and every
// rope bone that a sphere of radius 0.25 swept along the swipe touches has
// its rope cut with the plane that contains the swipe and the camera's view
// axis (normal swipe x (0, 0, 1)).
//
// The pointer's world position is the main camera's screen-to-world point at
// depth -z of the camera: the plane z = 0 for a camera on the negative z axis
// looking along +z, where the ropes hang.
//
// A tap (a swipe shorter than 0.00001) sweeps nothing. Each rope is cut at
// most once per swipe, at the first of its bones along the swipe: a second
// request would cut the whole rope again from the same snapshot and give
// four overlapping pieces. A rope already cut (or with a cut in flight), or a
// bone that belongs to no rope (a bone of a piece), is skipped.
//
// Put the line on its own child object (Start hides the line's object) with
// two positions, and the trail (Animation_seq) on another; see
// assets/Resources/Slicing/SwipeCutter.prefab.json.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"

namespace Scindra {
class Cutter;
}
class Animation_seq;
class LineRenderer;

class CutterController : public Script {
 public:
  Handle<Scindra::Cutter> cutter;
  Handle<LineRenderer> cutLR;
  Vector3 cutStartPos;
  Vector3 cutEndPos;
  Handle<Animation_seq> animation_Seq;

  // Radius of the swept sphere, world units.
  static constexpr float kSweepRadius = 0.25f;
  // Swipes no longer than this (world units) are taps: nothing is swept.
  static constexpr float kTapLength = 1e-5f;

  Vector3 GetWorldPosOfMousePos() const;
  void DragCut();

  void Start() override;
  void Update() override { DragCut(); }

  SCINDRA_FIELDS(CutterController, cutter, cutLR, cutStartPos, cutEndPos, animation_Seq)

 private:
  void CutAlong(const Vector3& d);
};
