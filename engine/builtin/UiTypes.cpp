#include "engine/builtin/EngineTypes.h"

// The UI widgets register here once engine/ui provides them (and this module
// links it): ComponentRegistry::Register<Canvas>(), ... in the order of their
// headers.
void RegisterUiTypes() {}
