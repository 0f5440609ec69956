#include "services/ServiceTypes.h"

void RegisterServiceTypes() {}
