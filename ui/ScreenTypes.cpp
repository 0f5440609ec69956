#include "ui/ScreenTypes.h"

void RegisterScreenTypes() {}
