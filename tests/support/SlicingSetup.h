// Set-up of the slicing scenes shared by their tests and benchmarks (no
// GoogleTest in here).
#pragma once

#include "cutting/cutter/CuttingComponents.h"
#include "engine/builtin/EngineTypes.h"
#include "engine/core/Engine.h"
#include "slicing/SlicingTypes.h"

namespace Scindra::Testing {

// A fresh engine that knows the engine's, the cutter's and the slicing
// module's component types (registered once per program).
inline void FreshSlicingEngine() {
  Engine::Reset();
  static const bool registered = [] {
    RegisterEngineTypes();
    Scindra::RegisterCuttingComponents();
    RegisterSlicingTypes();
    return true;
  }();
  (void)registered;
}

}  // namespace Scindra::Testing
