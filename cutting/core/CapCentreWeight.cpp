/*
 * Reduces corner weights to one centre weight, in float first and in double only when finite input
 * gave a non-finite result. Both runs use the same template, so grouping, order and ties follow
 * the same rules.
 */
#include "cutting/core/CapCentreWeight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Finite.h"

namespace Scindra {

namespace {

template <typename Real>
BoneWeight CentreWeight(std::span<const BoneWeight> corners) {
  std::vector<std::pair<int32_t, Real>> sums;  // bone, sum; in first-met order
  std::unordered_map<int32_t, size_t> slotOf;
  for (const BoneWeight& bw : corners) {
    for (int slot = 0; slot < 4; ++slot) {
      // The size is read before the append, so it is the index the new entry will get.
      const auto [it, isNew] = slotOf.try_emplace(bw.boneIndex(slot), sums.size());
      if (isNew) {
        sums.emplace_back(bw.boneIndex(slot), bw.weight(slot));
      } else {
        sums[it->second].second += bw.weight(slot);
      }
    }
  }
  // Plain > would make NaN equivalent to every number and break the strict weak ordering that
  // stable_sort requires.
  std::stable_sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) {
    return !std::isnan(a.second) && (std::isnan(b.second) || a.second > b.second);
  });
  const size_t kept = std::min<size_t>(sums.size(), 4);
  // Only kept sums count: 4, 3, 2, 1, 1 total 10 and give 0.4, 0.3, 0.2, 0.1.
  Real total = 0;
  for (size_t k = 0; k < kept; ++k) total += sums[k].second;
  BoneWeight centre{};
  for (size_t k = 0; k < kept; ++k) {
    const Real weight = total == 0 ? Real(1) / static_cast<Real>(kept) : sums[k].second / total;
    centre.set(static_cast<int>(k), sums[k].first, static_cast<float>(weight));
  }
  return centre;
}

}  // namespace

// Two weights of 3e38 on one bone sum to infinity in float, and infinity / infinity is NaN; in
// double the share is 1.
BoneWeight CapCentreBoneWeight(std::span<const BoneWeight> corners) {
  const BoneWeight centre = CentreWeight<float>(corners);
  // Finite weights whose float sums overflow (only near the float limit) are
  // summed again in double: finite weights give a finite centre.
  if (!Finite(centre) &&
      std::all_of(corners.begin(), corners.end(), [](const BoneWeight& w) { return Finite(w); }))
    return CentreWeight<double>(corners);
  return centre;
}

}  // namespace Scindra
