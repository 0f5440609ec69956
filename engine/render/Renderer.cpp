/*
 * Manages a renderer's material list and which of its entries belong to it alone. sharedMaterials_
 * is the list in use, and ownInstances_ marks the entries that may be changed without affecting
 * other renderers. Every assignment passes through SetSharedMaterials, which keeps the second list
 * a subset of the first.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

// ownInstances_ is left out on purpose: with it, a clone would take the original's instances for
// its own and edit them.
Renderer::Renderer(const Renderer& other) : Behaviour(other), sharedMaterials_(other.sharedMaterials_) {}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  sharedMaterials_ = std::move(materials);
  // Forget instances that are no longer in the list.
  std::erase_if(ownInstances_, [&](const std::shared_ptr<Material>& m) {
    return std::find(sharedMaterials_.begin(), sharedMaterials_.end(), m) == sharedMaterials_.end();
  });
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return sharedMaterials_.empty() ? nullptr : sharedMaterials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  // Edits a copy of the list so that the replaced first entry is also dropped from ownInstances_.
  std::vector<std::shared_ptr<Material>> list = sharedMaterials_;
  if (list.empty())
    list.push_back(std::move(material));
  else
    list.front() = std::move(material);
  SetSharedMaterials(std::move(list));
}

bool Renderer::IsOwnInstance(const std::shared_ptr<Material>& m) const {
  return std::find(ownInstances_.begin(), ownInstances_.end(), m) != ownInstances_.end();
}

std::shared_ptr<Material> Renderer::Instantiate(const std::shared_ptr<Material>& m) {
  // Returning an owned material unchanged is what makes repeated access give the same instance.
  if (!m || IsOwnInstance(m)) return m;
  auto copy = std::make_shared<Material>(*m);
  copy->name = m->name + " (Instance)";
  ownInstances_.push_back(copy);
  return copy;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (auto& m : sharedMaterials_) m = Instantiate(m);
  return sharedMaterials_;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  SetSharedMaterials(std::move(materials));
  // Runs after the list is assigned; the check avoids recording a material twice when it fills
  // several entries.
  for (const auto& m : sharedMaterials_)
    if (m && !IsOwnInstance(m)) ownInstances_.push_back(m);
}

std::shared_ptr<Material> Renderer::material() {
  if (sharedMaterials_.empty()) return nullptr;
  sharedMaterials_.front() = Instantiate(sharedMaterials_.front());
  return sharedMaterials_.front();
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
  SetSharedMaterial(material);
  if (material && !IsOwnInstance(material)) ownInstances_.push_back(std::move(material));
}

Bounds Renderer::TransformBounds(const Bounds& local, const Matrix4x4& m) {
  // Arvo's method: the new half-size on each axis is the sum of the absolute
  // matrix entries times the old half-sizes.
  const Vector3 c = m.MultiplyPoint3x4(local.center);
  Vector3 e;
  // A quarter turn about z with half-sizes (2, 1, 1) has first row (0, -1, 0), giving x = 1, and
  // the second row gives y = 2. Without fabs, x would be -1.
  for (int row = 0; row < 3; ++row)
    e[row] = std::fabs(m(row, 0)) * local.extents.x + std::fabs(m(row, 1)) * local.extents.y +
             std::fabs(m(row, 2)) * local.extents.z;
  Bounds b;
  b.center = c;
  b.extents = e;
  return b;
}
