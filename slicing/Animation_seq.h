// The swipe trail: a frame-by-frame texture animation on a quad stretched and
// turned to lie along the swipe.
//
// The quad (a mesh lying in local XZ, normal +y, 7 units along local x:
// "Procedural/Quad?width=7&height=0.5&plane=XZ" in Slicing/SwipeCutter) is
// scaled to |swipe| / 7 on x, placed at the swipe's middle on z = 0 and
// turned by Euler (a, -90, 90), a being the signed angle from (0, 1) to
// start - end: local x then runs along the swipe and the face looks at a
// camera on the negative z axis. Each texture of `frames` shows for two
// physics steps on the shared material's "_MainTex"; the object hides itself
// one step after the last texture's second step.
//
// Put it on an object of its own, authored active (Start hides it; an object
// authored inactive would start at its first showing and hide at once).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/resources/Texture2D.h"

class MeshRenderer;

class Animation_seq : public Script {
 public:
  // The frames of the trail, in order (set in the scene).
  std::vector<std::shared_ptr<Texture2D>> frames;
  // Frame frameIndex / 2 is the one shown.
  int32_t frameIndex = 0;
  Handle<MeshRenderer> rendererMy;

  void Start() override;
  void FixedUpdate() override { NextFrame(); }

  void SetAnimation(const Vector3& startPos, const Vector3& endPos);
  void ScaleAnimation(const Vector2& startPos, const Vector2& endPos);
  void TranslateAnimation(const Vector3& startPos, const Vector3& endPos);
  void RotateAnimation(const Vector2& startPos, const Vector2& endPos);
  void NextFrame();

  SCINDRA_FIELDS(Animation_seq, frames)
};
