/*
 * Passes a tap to the hook; without one, nothing happens.
 */
#include "stage/TapController.h"

#include "stage/HookController.h"

void TapController::Tap() {
  if (hookController) hookController->HookUp();
}
