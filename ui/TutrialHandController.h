// A tutorial hand that shows a tap (a pulse without end) or a drag along a
// path. Hidden until a gesture starts; each gesture replaces the one before;
// Kill() hides it and stops the gesture without its completion action.
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"

class Image;
class RectTransform;

class TutrialHandController : public Script {
 public:
  // The picture that is scaled and faded; its object is the hand shown and hidden.
  Handle<Image> handImage;
  // Placed and moved along drag paths (centred anchors: local = anchored).
  Handle<RectTransform> rectTransform;
  // The gesture playing, or an ended handle.
  Sequence sequence;

  void Awake() override;

  // Pulses at startPos (scale 0.8 and back, 0.5 s each) until replaced or killed.
  void TapAnim(Vector3 startPos);
  // Press (0.5 s), move along `path` over `duration` with `ease`, release
  // (scale back and fade out, 0.5 s); `loops` times (-1: without end), then
  // OnCompleteLoopes. An empty path or an empty OnCompleteLoopes is refused
  // with an error in the log; the gesture before it is left playing.
  void DragAnim(std::vector<Vector3> path, Ease ease, float duration, int loops,
                std::function<void()> OnCompleteLoopes);
  void Kill();

 private:
  void Init(Vector3 startPos);
  void ShowHand(bool show);

 public:
  SCINDRA_FIELDS(TutrialHandController, handImage, rectTransform)
};
