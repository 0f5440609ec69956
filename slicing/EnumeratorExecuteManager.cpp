/*
 * Holds routines in two first-in, first-out queues until the updater's next Update. Push and
 * PushStop only append; Update empties the start queue into StartCoroutine and then the stop queue
 * into Stop.
 */
#include "slicing/EnumeratorExecuteManager.h"

#include <utility>

#include "engine/core/Engine.h"
#include "slicing/EnumeratorExecuteUpdater.h"

namespace Scindra::Demo {

namespace {

struct Queues {
  std::deque<IEnumerator> start;
  std::deque<IEnumerator> stop;
};

// Made on first use; an engine reset (a new game, a test) empties them, since
// their routines belonged to the objects it ended.
Queues& TheQueues() {
  static Queues queues;
  // The static id makes the hook register once, however often the queues are fetched; its frame
  // step does nothing and only its reset step matters.
  static const Engine::HookId resetHook = Engine::AddHook(
      FrameHook{FramePhase::EndOfFrame, "step routine queue", [] {}, [] { queues = Queues{}; }, 0});
  (void)resetHook;
  return queues;
}

}  // namespace

std::deque<IEnumerator>& EnumeratorExecuteManager::Queue() { return TheQueues().start; }

std::deque<IEnumerator>& EnumeratorExecuteManager::StopQueue() { return TheQueues().stop; }

void EnumeratorExecuteManager::Push(IEnumerator enumerator) {
  (void)Singleton<EnumeratorExecuteUpdater>::Instance();
  Queue().push_back(std::move(enumerator));
}

IEnumerator EnumeratorExecuteManager::Pop() {
  // The head is moved out first because pop_front destroys the element.
  IEnumerator head = std::move(Queue().front());
  Queue().pop_front();
  return head;
}

bool EnumeratorExecuteManager::IsAny() { return !Queue().empty(); }

void EnumeratorExecuteManager::PushStop(IEnumerator enumerator) {
  StopQueue().push_back(std::move(enumerator));
}

IEnumerator EnumeratorExecuteManager::PopStop() {
  // Call only when IsAnyStop(): front() of an empty deque is undefined.
  IEnumerator head = std::move(StopQueue().front());
  StopQueue().pop_front();
  return head;
}

bool EnumeratorExecuteManager::IsAnyStop() { return !StopQueue().empty(); }

// Starts come before stops, so a routine pushed and stopped within one frame is running when its
// stop is handled.
void EnumeratorExecuteUpdater::Update() {
  while (EnumeratorExecuteManager::IsAny()) StartCoroutine(EnumeratorExecuteManager::Pop());
  while (EnumeratorExecuteManager::IsAnyStop()) Stop(EnumeratorExecuteManager::PopStop());
}

}  // namespace Scindra::Demo
