// Scene registration of the cutting components.
#include "cutting/CuttingComponents.h"

#include "cutting/Cutter.h"
#include "cutting/CutterTarget.h"
#include "engine/scene/ComponentRegistry.h"

namespace Scindra {

void RegisterCuttingComponents() {
  ComponentRegistry::Register<CutterTarget>();
  ComponentRegistry::Register<Cutter>();
}

}  // namespace Scindra
