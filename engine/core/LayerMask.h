// The project's layer table: 32 layers, each with a name (or none). Layers 0,
// 1, 2, 4 and 5 are built in ("Default", "TransparentFX", "Ignore Raycast",
// "Water", "UI"); the project adds its own (the scene module reads them from
// the project settings). A mask is a 32-bit set of layers.
// Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

struct LayerMask {
  int32_t value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int32_t v) : value(v) {}
  constexpr operator int32_t() const { return value; }

  // The layer with that name, or -1 when no layer has it.
  static int32_t NameToLayer(std::string_view name);
  // The layer's name; "" for an unnamed layer or an index outside 0 ... 31.
  static std::string LayerToName(int32_t layer);
  // The mask of the named layers (unknown names are skipped).
  static int32_t GetMask(std::initializer_list<std::string_view> names);

  // Names a layer (an empty name clears it). Throws std::out_of_range for an
  // index outside 0 ... 31.
  static void SetLayerName(int32_t layer, std::string name);
  // Back to the built-in names only (and every pair of layers colliding).
  static void ResetLayerNames();

  // The layer collision matrix: pairs of layers whose colliders pass through
  // each other and never report contacts (all pairs collide by default). The
  // project settings file fills it; Physics::IgnoreLayerCollision changes it
  // from code; the physics system applies it before its next step or cast.
  // Throws std::out_of_range for a layer outside 0 ... 31.
  static void SetLayerCollisionIgnored(int32_t layer1, int32_t layer2, bool ignored);
  static bool IsLayerCollisionIgnored(int32_t layer1, int32_t layer2);  // false outside 0 ... 31
  // Grows by one with every change, so that the physics system sees when to
  // apply the matrix again.
  static uint64_t layerCollisionVersion();
};
