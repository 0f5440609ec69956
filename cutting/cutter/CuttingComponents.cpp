// Scene registration of the cutting components.
#include "cutting/cutter/CuttingComponents.h"

#include "cutting/cutter/Cutter.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/scene/ComponentRegistry.h"

namespace Scindra {

void RegisterCuttingComponents() {
  ComponentRegistry::Register<CutterTarget>();
  ComponentRegistry::Register<Cutter>();
}

}  // namespace Scindra
