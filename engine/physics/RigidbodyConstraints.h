// Axes along which a Rigidbody may not move or about which it may not turn
// (world axes). Flags: combine with | and test with HasConstraint.
#pragma once

#include <cstdint>

#include "engine/reflect/SerializedFields.h"

enum class RigidbodyConstraints : int32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 2 | 4 | 8,
  FreezeRotation = 16 | 32 | 64,
  FreezeAll = 2 | 4 | 8 | 16 | 32 | 64,
};
SCINDRA_ENUM_NAMES(RigidbodyConstraints, None, FreezePositionX, FreezePositionY, FreezePositionZ,
                   FreezeRotationX, FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation,
                   FreezeAll)
// In scene files one name or a list: "constraints": ["FreezePositionZ", "FreezeRotation"].
SCINDRA_ENUM_FLAGS(RigidbodyConstraints)

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int32_t>(a) &
                                           static_cast<int32_t>(RigidbodyConstraints::FreezeAll));
}
constexpr RigidbodyConstraints& operator|=(RigidbodyConstraints& a, RigidbodyConstraints b) {
  return a = a | b;
}
constexpr RigidbodyConstraints& operator&=(RigidbodyConstraints& a, RigidbodyConstraints b) {
  return a = a & b;
}
// True when every flag of `flags` is set in `value`.
constexpr bool HasConstraint(RigidbodyConstraints value, RigidbodyConstraints flags) {
  return (value & flags) == flags;
}
