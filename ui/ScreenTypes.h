// Registers this module's component types (and asset loaders) for scene files.
// Call once at start-up, after RegisterEngineTypes(). Main thread only.
#pragma once

void RegisterScreenTypes();
