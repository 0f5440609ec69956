// The bone weight of a cap polygon's centre, reduced from the weights of the
// polygon's corners to the four strongest bones.
#pragma once

#include <span>

#include "engine/math/BoneWeight.h"

namespace Scindra {

// Sums every slot's weight per bone index over all corners, in corner and slot
// order (zero weights count: they create or keep a bone with sum 0); keeps the
// four largest sums, ties in the order the bones were first met, and gives them
// slots 0, 1, ... with weight = sum / total of the kept sums. Unused slots stay
// bone 0, weight 0.
// When the kept sums add up to zero (all corner weights zero) the proportion is
// undefined; the kept bones then share the centre equally (1 / count each), so
// the weights still add up to 1 and are never NaN. NaN sums (NaN input) sort
// after every number. No corners: the zero bone weight. Thread-safe.
BoneWeight CapCentreBoneWeight(std::span<const BoneWeight> corners);

}  // namespace Scindra
