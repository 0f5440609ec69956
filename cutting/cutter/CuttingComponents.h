// Makes the cutting components known to scene files and templates by their
// type names "CutterTarget" and "Cutter" (with their serialized fields:
// _cutMaterial, _mesh; _autoDestroyTarget, _needAnimation, _cutDefaultMaterial,
// _workerThreadCount). The demo's CutOnKey is registered by
// RegisterCuttingDemoComponents (examples/cutting/CuttingDemoComponents.h).
// Call once at start-up, before loading scenes. Main thread only; idempotent.
#pragma once

namespace Scindra {

void RegisterCuttingComponents();

}  // namespace Scindra
