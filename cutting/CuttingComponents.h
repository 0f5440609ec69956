// Makes the cutting components known to scene files and templates by their
// type names "CutterTarget", "Cutter" and "CutOnKey" (with their serialized
// fields: _cutMaterial, _mesh; _autoDestroyTarget, _needAnimation,
// _cutDefaultMaterial, _workerThreadCount; cutter, target, swipeLike).
// Call once at start-up, before loading scenes. Main thread only; idempotent.
#pragma once

namespace Scindra {

void RegisterCuttingComponents();

}  // namespace Scindra
