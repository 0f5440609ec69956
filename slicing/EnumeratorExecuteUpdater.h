// Runs the routines of EnumeratorExecuteManager: every frame it starts every
// queued routine on itself (also those pushed while it drains), then stops
// every routine queued to stop. Self-creating through Singleton; see
// EnumeratorExecuteManager.h.
//
// Main thread only.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/reflect/SerializedFields.h"
#include "slicing/Singleton.h"

namespace Scindra::Demo {

class EnumeratorExecuteUpdater : public Singleton<EnumeratorExecuteUpdater> {
 public:
  void Update() override;
  // Stops a routine running on the updater at once (no effect otherwise).
  void Stop(const IEnumerator& routine) { StopCoroutine(routine); }

  SCINDRA_FIELDS(EnumeratorExecuteUpdater)
};

}  // namespace Scindra::Demo
