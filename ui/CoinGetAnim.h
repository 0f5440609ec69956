// A coin that pops up where it was placed and flies to a target: invisible
// (scale 0) except while a fly-in plays; Anim takes 1 s from start to its
// completion action. Main thread only.
#pragma once

#include <functional>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"

class RectTransform;

class CoinGetAnim : public Script {
 public:
  // Where the coin flies to (same parent and anchors as the coin).
  Handle<RectTransform> targetRT;
  Handle<RectTransform> rectTransform;
  Vector3 startPos;

  // Takes the coin's rectangle, hides it (scale 0) and remembers its place.
  void OnStart();
  // Grows the coin to 1.8 over 0.5 s, moves it to the target over 0.5 s,
  // hides it and calls OnComplete. An empty OnComplete is refused (logged).
  void Anim(std::function<void()> OnComplete);

  SCINDRA_FIELDS(CoinGetAnim, targetRT)
};
