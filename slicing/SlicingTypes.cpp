#include "slicing/SlicingTypes.h"

void RegisterSlicingTypes() {}
