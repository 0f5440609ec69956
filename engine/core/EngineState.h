// Internal to engine/core: the process-wide state behind the object model and
// the frame, and EngineAccess, the one friend that reaches private members.
// Not for other modules.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"

namespace engine_detail {

struct RoutineRun {
  Handle<Script> host;
  std::shared_ptr<RoutineFrame> root;
  std::vector<std::shared_ptr<RoutineFrame>> stack;  // root first, innermost last
  int32_t yieldFrame = 0;  // frame of the last yield: resumption waits for a later frame
  bool finished = false;
  bool stopped = false;
};

struct SceneData {
  int handle = 0;
  std::string name;
  std::string path;
  int buildIndex = -1;
  std::vector<GameObject*> roots;  // in the order they became roots; null holes
  size_t rootHoles = 0;
};

struct PendingDestroy {
  ObjectId id;
  double due = 0.0;
};

struct CoreState {
  std::vector<std::unique_ptr<GameObject>> objects;  // creation order, null holes
  size_t objectHoles = 0;
  std::vector<Script*> behaviours;  // creation order, null holes
  size_t behaviourHoles = 0;
  std::vector<Handle<Script>> pendingStart;
  std::vector<PendingDestroy> destroyQueue;
  std::vector<std::unique_ptr<GameObject>> deadObjects;
  std::vector<std::unique_ptr<Component>> deadComponents;
  std::vector<std::shared_ptr<RoutineRun>> routines;

  std::vector<SceneData> scenes;  // loaded scenes in load order, then the special ones
  int activeScene = 0;
  int nextSceneHandle = 1;

  int batchDepth = 0;
  std::vector<Handle<Component>> batchComponents;
  std::vector<Handle<GameObject>> batchObjects;

  int callbackDepth = 0;
  bool inFrame = false;
  bool tearingDown = false;
  FramePhase phase = FramePhase::Input;
};

CoreState& Core();

// Frees the object's slot (every handle to it reads empty from now on).
void UnregisterObject(ObjectId id);

SceneData* FindScene(int handle);
void AddRoot(GameObject* object);
void RemoveRoot(GameObject* object);

void LogCallbackError(const char* what, const Object& target, const char* message);

// Calls fn, logging (not propagating) an exception as an error that names the
// callback and the object.
template <class Fn>
void InvokeCallback(const char* what, const Object& target, Fn&& fn) {
  CoreState& core = Core();
  ++core.callbackDepth;
  try {
    fn();
  } catch (const std::exception& e) {
    --core.callbackDepth;
    LogCallbackError(what, target, e.what());
    return;
  } catch (...) {
    --core.callbackDepth;
    LogCallbackError(what, target, "unknown exception");
    return;
  }
  --core.callbackDepth;
}
// Frees what was destroyed, when no callback is running and no frame walks.
void FlushDeadIfIdle();
void FlushDead();
void CompactLists();

}  // namespace engine_detail

struct EngineAccess {
  // Objects.
  static GameObject* NewGameObject(std::string name, int sceneHandle);
  static void Attach(GameObject& object, std::unique_ptr<Component> component) {
    object.AttachComponent(std::move(component));
  }
  static void AwakeAndEnable(Component& component);
  static void DestroyNow(Object& object);
  static void DestroyGameObjectNow(GameObject& object);
  static void DestroyComponentNow(Component& component);
  static void SetActiveInHierarchy(GameObject& root);
  static void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
  static void SetSceneRecursive(GameObject& object, int sceneHandle);
  static void StopRoutinesOf(Script& host);
  static void SilentTeardown();

  // Frame.
  static void RunStarts();
  static void RunFixedUpdates();
  static void RunUpdates();
  static void RunLateUpdates();
  static void StepRoutines();
  static void ProcessDestroyQueue();
  static void ApplicationPaused(bool paused);

  // Batches.
  static void CommitBatch();
  static void CancelBatch(size_t objectMark, size_t componentMark);

  // Routines.
  static void AdvanceRoutine(const std::shared_ptr<engine_detail::RoutineRun>& run, bool first);
  static void FinishRoutine(engine_detail::RoutineRun& run);

  // Private members.
  static bool& awoken(Component& c) { return c.awoken_; }
  static bool& destroyed(Component& c) { return c.destroyed_; }
  static GameObject*& owner(Component& c) { return c.gameObject_; }
  static bool& enableCalled(Behaviour& b) { return b.enableCalled_; }
  static bool& started(Script& b) { return b.started_; }
  static size_t& behaviourIndex(Script& b) { return b.behaviourIndex_; }
  static int32_t& routineCount(Script& b) { return b.routineCount_; }
  static bool& destroying(GameObject& g) { return g.destroying_; }
  static bool& activeInHierarchy(GameObject& g) { return g.activeInHierarchy_; }
  static int& sceneHandle(GameObject& g) { return g.sceneHandle_; }
  static size_t& listIndex(GameObject& g) { return g.listIndex_; }
  static size_t& rootIndex(GameObject& g) { return g.rootIndex_; }
  static std::vector<std::unique_ptr<Component>>& components(GameObject& g) { return g.components_; }
  static Transform*& parent(Transform& t) { return t.parent_; }
  static std::vector<Transform*>& children(Transform& t) { return t.children_; }
  static std::shared_ptr<engine_detail::RoutineFrame> frame(const IEnumerator& e) { return e.frame_; }
  static const std::shared_ptr<engine_detail::RoutineRun>& run(const Coroutine& c) { return c.run_; }
  static Coroutine MakeCoroutine(std::shared_ptr<engine_detail::RoutineRun> run) {
    Coroutine c;
    c.run_ = std::move(run);
    return c;
  }
};
