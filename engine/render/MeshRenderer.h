// Draws the mesh of the MeshFilter on the same object with its materials
// (material k for sub-mesh k).
//
// Main thread only.
#pragma once

#include "engine/render/Renderer.h"

class MeshRenderer final : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other) = default;

  // The mesh's bounds carried into world space by the object's transform.
  Bounds bounds() const override;

  SCINDRA_FIELDS_DERIVED(MeshRenderer, Renderer)
};
