// Makes the demo's component known to scene files by its type name
// "CutOnKey" (fields cutter, target, swipeLike, dropGravity), beside the
// cutting components of RegisterCuttingComponents. Call once at start-up,
// before loading scenes. Main thread only; idempotent.
#pragma once

namespace Scindra {

void RegisterCuttingDemoComponents();

}  // namespace Scindra
