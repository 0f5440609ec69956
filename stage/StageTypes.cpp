#include "stage/StageTypes.h"

void RegisterStageTypes() {}
