// Draws a polyline through its positions, in world space (or in its object's
// local space when useWorldSpace is false), with a width and colour blended
// from start to end.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

class LineRenderer : public Renderer {
 public:
  LineRenderer() = default;
  LineRenderer(const LineRenderer&) = default;

  int32_t positionCount() const { return static_cast<int32_t>(positions_.size()); }
  // Grows with zero positions or drops the last ones. Negative counts are 0.
  void SetPositionCount(int32_t count);
  // std::out_of_range for an index outside 0 ... positionCount - 1.
  void SetPosition(int32_t index, const Vector3& position);
  Vector3 GetPosition(int32_t index) const;
  void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
  const std::vector<Vector3>& positions() const { return positions_; }

  // The positions in world space.
  std::vector<Vector3> WorldPositions() const;

  float startWidth = 0.1f;  // world units
  float endWidth = 0.1f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool useWorldSpace = true;
  bool loop = false;

  Bounds bounds() const override;

 private:
  std::vector<Vector3> positions_;

  SCINDRA_FIELDS_DERIVED(LineRenderer, Renderer, positions_, startWidth, endWidth, startColor, endColor,
                         useWorldSpace, loop)
};
