// How a plane cut closes its cut faces and how many threads it uses, and what
// the robust caps found on the way. Plain values; MeshCut::Cut takes them.
#pragma once

#include <cstddef>

namespace Scindra {

// How the cut faces are closed.
//  - Fan: every outline the cap walk finds is filled with a triangle fan around
//    its centre. Fast and the game's own; right for outlines that are
//    star-shaped around their centre (convex ones, for instance), wrong for
//    concave outlines and outlines with holes (fan triangles turn round and
//    overlap).
//  - Robust: the cut segments are welded into closed loops (near-coincident
//    points merged, T-junctions split, open chains closed and counted), the
//    loops nested into outlines with holes (any depth, any number of islands)
//    and each such polygon triangulated by GLU's tessellator under the
//    odd winding rule. A closed input gives closed pieces.
enum class CapMode { Fan, Robust };

// What the robust cap found (all zero in fan mode).
struct CapReport {
  size_t polygons = 0;         // outer outlines, each with its holes
  size_t holes = 0;            // loops inside an outline
  size_t weldedPoints = 0;     // cut points merged into another one that was not exactly equal
  size_t tJunctions = 0;       // outline edges split where another outline's end touched them
  size_t openChains = 0;       // chains that did not close and were closed by a straight edge
  size_t addedPoints = 0;      // points the triangulator added where outlines cross
  size_t clippedPolygons = 0;  // polygons (simple, without holes) cut into ears, not tessellated
};

struct CutOptions {
  CapMode caps = CapMode::Fan;
  // Threads for the triangle passes of one cut (1: the calling thread only).
  // The pieces are identical whatever the count; small meshes use fewer.
  int threads = 1;
  // Where the robust cap reports what it found; may be null.
  CapReport* report = nullptr;
};

}  // namespace Scindra
