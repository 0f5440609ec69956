/*
 * Stores the points as given and works out world positions and bounds on each call, so moving the
 * object needs no update here.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Checks.h"

void LineRenderer::SetPositionCount(int32_t count) {
  positions_.resize(static_cast<size_t>(std::max(count, 0)), Vector3::zero());
}

void LineRenderer::SetPosition(int32_t index, const Vector3& position) {
  Check::Index(index, positionCount(), "LineRenderer::SetPosition");
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int32_t index) const {
  Check::Index(index, positionCount(), "LineRenderer::GetPosition");
  return positions_[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions_;
  std::vector<Vector3> out;
  out.reserve(positions_.size());
  const Transform& t = *transform();
  for (const Vector3& p : positions_) out.push_back(t.TransformPoint(p));
  return out;
}

Bounds LineRenderer::bounds() const {
  const std::vector<Vector3> world = WorldPositions();
  // Without points there is no first one to start the box from, so the result is a zero-size box
  // at the object.
  if (world.empty()) return Bounds(transform()->position(), Vector3::zero());
  Vector3 lo = world.front(), hi = world.front();
  for (const Vector3& p : world) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  // Half the wider end, as the line reaches that far to either side: widths 0.1 and 0.4 pad by 0.2
  // on each axis. A loop's closing segment needs nothing extra, since it joins two points already
  // inside the box.
  const float pad = std::max(startWidth, endWidth) * 0.5f;
  Bounds b;
  b.SetMinMax(lo - Vector3(pad, pad, pad), hi + Vector3(pad, pad, pad));
  return b;
}
