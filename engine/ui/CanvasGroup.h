// Opacity and input switches for a whole subtree of a canvas. Nested groups
// multiply their alpha and AND their switches, up to and including a group
// with ignoreParentGroups. A disabled group has no effect.
//   alpha           multiplies the colour alpha of every graphic below
//   interactable    false: Selectables below do not react (their tint shows
//                   disabled)
//   blocksRaycasts  false: graphics below are invisible to the pointer
// A fully transparent group still takes the pointer (alpha is for the eye
// only). Main thread only.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/SerializedFields.h"

class CanvasGroup final : public Behaviour {
 public:
  float alpha = 1.0f;  // 0 ... 1 (clamped where used)
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  SCINDRA_FIELDS(CanvasGroup, alpha, interactable, blocksRaycasts, ignoreParentGroups)
};
