// A plain transcription of the plane cut and of the cap walk as first written:
// one pass that emits as it goes, the taken list searched linearly, every pass
// of the walk rescanning all segments. Slow (quadratic to cubic in the cut
// points), kept only to check the fast cut against it.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"

namespace Scindra::CutTesting {

struct ReferenceWalk {
  std::vector<std::vector<int32_t>> polygons;  // indices into the cut points
  bool failed = false;                         // a polygon would start at the last point
};

ReferenceWalk ReferenceCapWalk(std::span<const Vector3> points);

// Throws std::out_of_range where the plain cut would (a cap that cannot be paired).
std::optional<MeshCut::Pieces> ReferenceCut(const CutterMesh& victim, const CutterPlane& blade);

}  // namespace Scindra::CutTesting
