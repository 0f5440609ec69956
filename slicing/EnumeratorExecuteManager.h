// A process-wide place for plain objects (not components) to run step
// routines: Push queues a routine to start, PushStop one to stop; the
// EnumeratorExecuteUpdater (made by the first Push, kept across scene loads)
// starts and stops them on itself once per frame, so a routine runs to its
// end independent of the object that pushed it and of scene changes.
//
// Main thread only; the queues have no lock.
#pragma once

#include <deque>

#include "engine/core/Coroutine.h"

namespace Scindra::Demo {

class EnumeratorExecuteManager {
 public:
  static std::deque<IEnumerator>& Queue();
  static std::deque<IEnumerator>& StopQueue();

  // Makes sure the updater exists, then queues the routine to start.
  static void Push(IEnumerator enumerator);
  // Removes and returns the routine at the head; only when IsAny().
  static IEnumerator Pop();
  static bool IsAny();
  // Queues a routine to stop (does not make the updater).
  static void PushStop(IEnumerator enumerator);
  static IEnumerator PopStop();
  static bool IsAnyStop();
};

}  // namespace Scindra::Demo
