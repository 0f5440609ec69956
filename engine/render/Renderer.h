// Base of the components that draw something with materials: the material
// list (one per sub-mesh) and the world-space bounds of what is drawn.
//
// Shared materials are the assets themselves: changing one changes every
// renderer that uses it. `materials()` / `material()` give this renderer its
// own instances instead: on first access each shared material of the list
// (only the first for `material()`) is replaced by a copy named
// "<name> (Instance)" that belongs to this renderer; later accesses return the
// same instances. A clone of the renderer (Instantiate) starts with the
// instances as its shared materials and makes copies of its own when asked.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/render/Material.h"

class Renderer : public Behaviour {
 public:
  Renderer() = default;
  Renderer(const Renderer& other);
  Renderer& operator=(const Renderer&) = delete;

  // The list as it is (entries may be empty).
  std::vector<std::shared_ptr<Material>> sharedMaterials() const { return sharedMaterials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // The first entry, or none for an empty list.
  std::shared_ptr<Material> sharedMaterial() const;
  // Replaces the first entry (or adds it to an empty list).
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // This renderer's own instances of every entry (empty entries stay empty).
  std::vector<std::shared_ptr<Material>> materials();
  // Assigns the list; the given materials count as this renderer's own.
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);
  // This renderer's own instance of the first entry (none for an empty list).
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> material);

  // Axis-aligned box in world space around what the renderer draws; a
  // renderer with nothing to draw gives a zero-size box at its position.
  virtual Bounds bounds() const = 0;

  // The world box of a box given in a frame whose local-to-world matrix is m.
  static Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

 private:
  bool IsOwnInstance(const std::shared_ptr<Material>& m) const;
  std::shared_ptr<Material> Instantiate(const std::shared_ptr<Material>& m);

  std::vector<std::shared_ptr<Material>> sharedMaterials_;
  // The instances this renderer made or was given through SetMaterials.
  std::vector<std::shared_ptr<Material>> ownInstances_;

  SCINDRA_FIELDS(Renderer, sharedMaterials_)
};
