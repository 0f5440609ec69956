// The four strongest bone influences on one vertex.
#pragma once

#include <cstdint>

// Keeps the four influences as separate named fields and lets loops reach them by slot number;
// nothing here sorts the weights or makes them sum to 1.
struct BoneWeight {
  int32_t boneIndex0 = 0;
  int32_t boneIndex1 = 0;
  int32_t boneIndex2 = 0;
  int32_t boneIndex3 = 0;
  float weight0 = 0.0f;
  float weight1 = 0.0f;
  float weight2 = 0.0f;
  float weight3 = 0.0f;

  constexpr int32_t boneIndex(int slot) const {
    return slot == 0 ? boneIndex0 : slot == 1 ? boneIndex1 : slot == 2 ? boneIndex2 : boneIndex3;
  }
  constexpr float weight(int slot) const {
    return slot == 0 ? weight0 : slot == 1 ? weight1 : slot == 2 ? weight2 : weight3;
  }
  // Replaces bone and weight together. As in the getters, a slot other than 0, 1 or 2 means the
  // last pair.
  constexpr void set(int slot, int32_t bone, float w) {
    switch (slot) {
      case 0:
        boneIndex0 = bone;
        weight0 = w;
        break;
      case 1:
        boneIndex1 = bone;
        weight1 = w;
        break;
      case 2:
        boneIndex2 = bone;
        weight2 = w;
        break;
      default:
        boneIndex3 = bone;
        weight3 = w;
        break;
    }
  }
  constexpr bool operator==(const BoneWeight&) const = default;
};
