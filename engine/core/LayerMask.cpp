/*
 * Holds the names of the 32 layers and the table of layer pairs that ignore each other, both
 * shared by the whole process. Names resolve to layer numbers, and GetMask combines those into a
 * bit mask. Writes to the collision table raise a version number, so a reader can detect a change
 * by comparing numbers.
 */
#include "engine/core/LayerMask.h"

#include <array>
#include <stdexcept>

#include "engine/log/Checks.h"

namespace {

// Slots not set here, such as 3, stay empty, which means the layer has no name.
std::array<std::string, 32> BuiltInNames() {
  std::array<std::string, 32> names{};
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}

std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = BuiltInNames();
  return names;
}

struct CollisionMatrix {
  std::array<uint32_t, 32> ignored{};  // bit b of row a: layers a and b pass through each other
  uint64_t version = 1;
};

CollisionMatrix& Collisions() {
  static CollisionMatrix matrix;
  return matrix;
}

}  // namespace

int32_t LayerMask::NameToLayer(std::string_view name) {
  // Without this test an empty name would match the first unnamed layer, 3 with the built-in
  // names.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int32_t i = 0; i < 32; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int32_t layer) {
  if (layer < 0 || layer > 31) return {};
  return Names()[static_cast<size_t>(layer)];
}

int32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view name : names) {
    const int32_t layer = NameToLayer(name);
    // Unknown names are skipped. "Water" and "UI" are layers 4 and 5, so together they give 16 +
    // 32 = 48. Layer 31 makes the returned int negative, with its bits intact.
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int32_t>(mask);
}

void LayerMask::SetLayerName(int32_t layer, std::string name) {
  Check::Index(layer, 32, "LayerMask::SetLayerName: layer");
  Names()[static_cast<size_t>(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() {
  Names() = BuiltInNames();
  CollisionMatrix& m = Collisions();
  m.ignored.fill(0);
  // Raised, not set back to 1, so a reader holding an older number still notices the reset.
  ++m.version;
}

void LayerMask::SetLayerCollisionIgnored(int32_t layer1, int32_t layer2, bool ignored) {
  Check::Index(layer1, 32, "LayerMask::SetLayerCollisionIgnored: layer1");
  Check::Index(layer2, 32, "LayerMask::SetLayerCollisionIgnored: layer2");
  CollisionMatrix& m = Collisions();
  const uint32_t b1 = 1u << layer1;
  const uint32_t b2 = 1u << layer2;
  // Both rows are written to keep the table symmetric: for layers 4 and 5, row 4 gets bit 5 and
  // row 5 gets bit 4.
  if (ignored) {
    m.ignored[static_cast<size_t>(layer1)] |= b2;
    m.ignored[static_cast<size_t>(layer2)] |= b1;
  } else {
    m.ignored[static_cast<size_t>(layer1)] &= ~b2;
    m.ignored[static_cast<size_t>(layer2)] &= ~b1;
  }
  ++m.version;
}

bool LayerMask::IsLayerCollisionIgnored(int32_t layer1, int32_t layer2) {
  // Layers out of range read as not ignored, whereas the setter throws for them.
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  return (Collisions().ignored[static_cast<size_t>(layer1)] & (1u << layer2)) != 0;
}

uint64_t LayerMask::layerCollisionVersion() { return Collisions().version; }
