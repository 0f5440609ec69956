// Compiled by the stage tests only, never built into a program: a call of
// TransformExtensions::Find must stop the build with the project's message.
// Without SCINDRA_CALL_FIND the same file compiles, so the failure comes from
// that call alone.
#include "stage/TransformExtensions.h"

void UseTheHelpers(Transform& transform) {
  TransformExtensions::SetPosX(transform, 1.0f);
#ifdef SCINDRA_CALL_FIND
  TransformExtensions::Find(transform);
#endif
}
