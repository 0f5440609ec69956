/*
 * Reduces the bone weights of a polygon's corners to one weight of at most four bones. Weights are
 * first summed per bone, with a hash map giving each bone's place in a list. The list is then
 * sorted, cut to four entries and scaled by their total.
 */
#include "cutting/CapCentreWeight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Scindra {

BoneWeight CapCentreBoneWeight(std::span<const BoneWeight> corners) {
  std::vector<std::pair<int32_t, float>> sums;  // bone, sum; in first-met order
  std::unordered_map<int32_t, size_t> slotOf;
  for (const BoneWeight& bw : corners) {
    for (int slot = 0; slot < 4; ++slot) {
      const auto [it, isNew] = slotOf.try_emplace(bw.boneIndex(slot), sums.size());
      if (isNew) {
        sums.emplace_back(bw.boneIndex(slot), bw.weight(slot));
      } else {
        sums[it->second].second += bw.weight(slot);
      }
    }
  }
  std::stable_sort(sums.begin(), sums.end(), [](const auto& a, const auto& b) {
    return !std::isnan(a.second) && (std::isnan(b.second) || a.second > b.second);
  });
  const size_t kept = std::min<size_t>(sums.size(), 4);
  float total = 0.0f;
  for (size_t k = 0; k < kept; ++k) total += sums[k].second;
  BoneWeight centre{};
  for (size_t k = 0; k < kept; ++k) {
    // With no corners kept is 0 and the loop never runs, so 1 / kept cannot divide by zero.
    const float weight = total == 0.0f ? 1.0f / static_cast<float>(kept) : sums[k].second / total;
    centre.set(static_cast<int>(k), sums[k].first, weight);
  }
  return centre;
}

}  // namespace Scindra
