/*
 * Registers CutOnKey by type; LoadViewerScene calls this before it loads the scene file.
 */
#include "examples/cutting/CuttingDemoComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "examples/cutting/CutOnKey.h"

namespace Scindra {

void RegisterCuttingDemoComponents() { ComponentRegistry::Register<CutOnKey>(); }

}  // namespace Scindra
