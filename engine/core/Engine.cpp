// The frame loop, its hook points, deferred destruction and creation batches.
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/CreationBatch.h"
#include "engine/core/EngineState.h"
#include "engine/core/Input.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/log/Checks.h"
#include "engine/log/Debug.h"

// Internal entry points of the other core files.
namespace engine_detail {
void ResetTime();
void BeginFrameTime(float unscaledDelta);
int32_t FixedStepsDue();
void BeginFixedStep();
void EndFixedStep();
void ResetInput();
void ApplyQueuedInput();
void ResetApplication();
void ResetScenes();
void SampleTraceValues();
void PublishTraceClock();
void ResetRoutines();
void ResetRandom();
}  // namespace engine_detail

using namespace engine_detail;

namespace engine_detail {

CoreState& Core() {
  // Never destroyed: objects may outlive static destruction order at exit.
  static CoreState* state = [] {
    auto* s = new CoreState();
    // The first access creates scene 1 and makes it active, so later scene handles count from 2.
    SceneData first;
    first.handle = 1;
    first.name = "Untitled";
    s->scenes.push_back(std::move(first));
    s->activeScene = 1;
    s->nextSceneHandle = 2;
    return s;
  }();
  return *state;
}

void LogCallbackError(const char* what, const Object& target, const char* message) {
  Debug::LogError(std::string("Exception in ") + what + " of " + target.ToString() + ": " + message);
}

void FlushDead() {
  CoreState& core = Core();
  // Deleting may run destructors that destroy more; loop until quiet.
  while (!core.deadComponents.empty() || !core.deadObjects.empty()) {
    // Both lists are emptied into locals before anything is deleted, so destructors can append to
    // the shared lists without disturbing the ones being cleared. Whatever they add is picked up
    // by the next turn of the loop.
    auto components = std::move(core.deadComponents);
    auto objects = std::move(core.deadObjects);
    core.deadComponents.clear();
    core.deadObjects.clear();
    components.clear();
    objects.clear();
  }
}

// Deletes at once only when no frame and no callback is in progress. Otherwise code further up the
// stack may still hold raw pointers, and the dead objects wait for a later flush, such as those in
// Frame.
void FlushDeadIfIdle() {
  CoreState& core = Core();
  if (!core.inFrame && core.callbackDepth == 0) FlushDead();
}

// Closes the gaps that destruction leaves, keeping the order and rewriting each stored index: [A,
// null, C] becomes [A, C], with C's index going from 2 to 1. It moves entries, so it must not run
// during a walk over these lists.
void CompactLists() {
  CoreState& core = Core();
  if (core.behaviourHoles > 0) {
    size_t out = 0;
    for (Script* b : core.behaviours) {
      if (b == nullptr) continue;
      EngineAccess::behaviourIndex(*b) = out;
      core.behaviours[out++] = b;
    }
    core.behaviours.resize(out);
    core.behaviourHoles = 0;
  }
  if (core.objectHoles > 0) {
    size_t out = 0;
    for (auto& object : core.objects) {
      if (!object) continue;
      // Written before the move below, after which `object` may no longer point to anything.
      EngineAccess::listIndex(*object) = out;
      core.objects[out++] = std::move(object);
    }
    core.objects.resize(out);
    core.objectHoles = 0;
  }
  // Entries whose script is gone or has already started are dropped; scripts still waiting to
  // become active stay for a later RunStarts.
  auto& pending = core.pendingStart;
  pending.erase(std::remove_if(pending.begin(), pending.end(),
                               [](const Handle<Script>& h) {
                                 const Script* b = h.Get();
                                 return b == nullptr || b->engineStarted();
                               }),
                pending.end());
  auto& routines = core.routines;
  routines.erase(std::remove_if(routines.begin(), routines.end(),
                                [](const std::shared_ptr<RoutineRun>& r) { return r->finished; }),
                 routines.end());
}

}  // namespace engine_detail

// --- Destruction -------------------------------------------------------------

void EngineAccess::DestroyNow(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    DestroyGameObjectNow(*go);
  } else if (auto* component = dynamic_cast<Component*>(&object)) {
    if (dynamic_cast<Transform*>(component) != nullptr) {
      Debug::LogError("Destroying the Transform of '" + component->name() +
                      "' is not permitted; destroy its GameObject instead.");
      return;
    }
    DestroyComponentNow(*component);
  }
}

namespace {

// Leaves a null in the behaviour list instead of erasing, so the index loop in ForEachRunning
// neither skips nor repeats a script when a callback destroys one. CompactLists removes the gap
// later.
void Unlist(Component& component) {
  CoreState& core = Core();
  if (auto* mono = dynamic_cast<Script*>(&component)) {
    size_t& index = EngineAccess::behaviourIndex(*mono);
    // The slot must still hold this script. After the first call the index is SIZE_MAX, which
    // fails the range test, so a second call cannot count the hole twice.
    if (index < core.behaviours.size() && core.behaviours[index] == mono) {
      core.behaviours[index] = nullptr;
      ++core.behaviourHoles;
    }
    index = SIZE_MAX;
  }
}

void DisableForDestroy(Component& component) {
  if (auto* mono = dynamic_cast<Script*>(&component)) EngineAccess::StopRoutinesOf(*mono);
  auto* behaviour = dynamic_cast<Behaviour*>(&component);
  if (behaviour != nullptr && EngineAccess::enableCalled(*behaviour)) {
    // Cleared before the callback, so an OnDisable that leads back into destruction does not run a
    // second time.
    EngineAccess::enableCalled(*behaviour) = false;
    InvokeCallback("OnDisable", component, [&] { behaviour->OnDisable(); });
  }
}

}  // namespace

void EngineAccess::DestroyComponentNow(Component& component) {
  if (component.destroyed_ || component.gameObject_ == nullptr) return;
  GameObject& owner = *component.gameObject_;
  if (owner.destroying_) return;  // goes with its object
  // OnDisable and OnDestroy run foreign code that may destroy this component or its owner. The
  // handle is tested after each of them, and before destroyed_ is read, because the reference
  // itself may no longer be valid.
  const Handle<Component> handle(&component);
  DisableForDestroy(component);
  if (!handle || component.destroyed_) return;
  // A component that never had Awake gets no OnDestroy either. CancelBatch relies on this by
  // clearing awoken_ first.
  if (component.awoken_) InvokeCallback("OnDestroy", component, [&] { component.OnDestroy(); });
  if (!handle || component.destroyed_) return;
  component.destroyed_ = true;
  Unlist(component);
  engine_detail::UnregisterObject(component.objectId());
  auto& list = owner.components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &component) {
      // Ownership moves to the dead list and the memory stays valid until FlushDead, so callers
      // still on the stack can finish with the component.
      Core().deadComponents.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  }
}

void EngineAccess::DestroyGameObjectNow(GameObject& root) {
  if (root.destroying_) return;
  std::vector<GameObject*> tree;
  CollectSubtree(root, tree);
  // The whole tree is marked before any callback runs, so a callback that destroys a member of it,
  // or one of its components, returns early instead of starting a second teardown.
  for (GameObject* object : tree) object->destroying_ = true;

  // Callbacks see every object of the tree still alive: first every
  // OnDisable, then every OnDestroy, both in pre-order.
  std::vector<Handle<Component>> components;
  // Collected as handles up front, because callbacks may add or remove components while the two
  // passes below run.
  for (GameObject* object : tree)
    for (auto& c : object->components_) components.push_back(Handle<Component>(c.get()));
  for (const Handle<Component>& h : components)
    if (Component* c = h.Get()) DisableForDestroy(*c);
  for (const Handle<Component>& h : components) {
    Component* c = h.Get();
    if (c != nullptr && c->awoken_ && !c->destroyed_ && dynamic_cast<Transform*>(c) == nullptr)
      InvokeCallback("OnDestroy", *c, [&] { c->OnDestroy(); });
  }

  // Detach the tree, then end every object and component in it (including
  // any that callbacks attached meanwhile).
  Transform& rootTransform = *root.transform_;
  if (rootTransform.parent_ != nullptr) {
    auto& siblings = rootTransform.parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &rootTransform));
    rootTransform.parent_ = nullptr;
    rootTransform.MarkWorldDirty();
  } else {
    RemoveRoot(&root);
  }
  // Walked again because callbacks may have attached or detached children since the first walk;
  // only what is under the root now is ended.
  tree.clear();
  CollectSubtree(root, tree);
  CoreState& core = Core();
  for (GameObject* object : tree) {
    object->destroying_ = true;
    for (auto& c : object->components_) {
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      Unlist(*c);
      engine_detail::UnregisterObject(c->objectId());
    }
    engine_detail::UnregisterObject(object->objectId());
  }
  // The root owns nothing: every object is held by the engine's list.
  for (GameObject* object : tree) {
    // The slot is emptied, not erased, so the indexes stored in other objects remain correct until
    // CompactLists rewrites them.
    const size_t index = object->listIndex_;
    if (index < core.objects.size() && core.objects[index].get() == object) {
      core.deadObjects.push_back(std::move(core.objects[index]));
      ++core.objectHoles;
    }
  }
}

void EngineAccess::ProcessDestroyQueue() {
  CoreState& core = Core();
  // Destroy callbacks may ask for more destruction; those that are due run in
  // this pass too. The bound stops a callback that re-creates forever.
  for (int pass = 0; pass < 1000 && !core.destroyQueue.empty(); ++pass) {
    const double now = Time::timeAsDouble();
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    // Splits the queue by due time: at now = 5.0, entries due at 4.0 and 5.0 are destroyed in this
    // pass and one due at 5.5 goes back in the queue.
    for (const PendingDestroy& p : core.destroyQueue) (p.due <= now ? due : later).push_back(p);
    if (due.empty()) break;
    // Put back before any destruction, so requests that callbacks add land in the live queue and
    // are examined by the next pass.
    core.destroyQueue = std::move(later);
    for (const PendingDestroy& p : due)
      if (Object* object = LookupObject(p.id)) DestroyNow(*object);
  }
}

// --- Creation batches --------------------------------------------------------

CreationBatch::CreationBatch()
    : objectMark_(Core().batchObjects.size()), componentMark_(Core().batchComponents.size()) {
  ++Core().batchDepth;
}
// Leaving the scope commits even when an exception is the cause. Code that wants a failed build
// undone must call Cancel() before the batch object is destroyed.
CreationBatch::~CreationBatch() {
  if (!done_) Commit();
}
bool CreationBatch::IsOpen() { return Core().batchDepth > 0; }

void CreationBatch::Commit() {
  if (done_) return;
  done_ = true;
  // An inner batch only lowers the depth; its entries stay in the shared lists for the outermost
  // commit.
  if (--Core().batchDepth == 0) EngineAccess::CommitBatch();
}

void CreationBatch::Cancel() {
  if (done_) return;
  done_ = true;
  --Core().batchDepth;
  EngineAccess::CancelBatch(objectMark_, componentMark_);
}

void EngineAccess::CommitBatch() {
  CoreState& core = Core();
  // Moved out before any hook runs, so an Awake that opens its own batch starts from empty lists
  // and does not disturb this loop.
  std::vector<Handle<Component>> components = std::move(core.batchComponents);
  core.batchComponents.clear();
  core.batchObjects.clear();
  // Every component waits for the whole batch: Awake then OnEnable, in
  // creation order (an object's Transform comes first and has no hooks).
  for (const Handle<Component>& h : components)
    if (Component* c = h.Get()) AwakeAndEnable(*c);
}

void EngineAccess::CancelBatch(size_t objectMark, size_t componentMark) {
  CoreState& core = Core();
  // The marks are the list sizes at the moment the batch opened. If the outer batch held 3 objects
  // then, entries 0 to 2 are kept and everything from index 3 on is destroyed.
  std::vector<Handle<GameObject>> objects(core.batchObjects.begin() + static_cast<std::ptrdiff_t>(objectMark),
                                          core.batchObjects.end());
  std::vector<Handle<Component>> components(
      core.batchComponents.begin() + static_cast<std::ptrdiff_t>(componentMark), core.batchComponents.end());
  core.batchObjects.resize(objectMark);
  core.batchComponents.resize(componentMark);
  // Nothing in the batch has run a hook, so it can be taken apart silently:
  // components added to older objects first, then the new objects.
  for (const Handle<Component>& h : components) {
    Component* c = h.Get();
    if (c == nullptr || c->gameObject_ == nullptr) continue;
    // Components on objects created in this batch are left to the second loop, which destroys them
    // with their object.
    if (std::find(objects.begin(), objects.end(), c->gameObject()) != objects.end()) continue;
    // Keeps DestroyComponentNow from calling OnDestroy on a component that never had Awake.
    c->awoken_ = false;
    DestroyComponentNow(*c);
  }
  for (const Handle<GameObject>& h : objects) {
    GameObject* object = h.Get();
    if (object == nullptr) continue;
    for (auto& c : object->components_) c->awoken_ = false;
    DestroyGameObjectNow(*object);
  }
  FlushDeadIfIdle();
}

// --- Frame walks -------------------------------------------------------------

void EngineAccess::RunStarts() {
  CoreState& core = Core();
  // Index loop: behaviours created by a Start join this same pass.
  for (size_t i = 0; i < core.pendingStart.size(); ++i) {
    Script* b = core.pendingStart[i].Get();
    // A script that is inactive or disabled keeps its place in the list and is tried again in the
    // next pass.
    if (b == nullptr || b->started_ || !b->isActiveAndEnabled()) continue;
    // Set before the call, so Start is not repeated if it throws or leads back here.
    b->started_ = true;
    InvokeCallback("Start", *b, [&] { b->Start(); });
  }
  auto& pending = core.pendingStart;
  // Removal waits until the loop is over, since erasing earlier would shift the indexes it walks
  // by.
  pending.erase(std::remove_if(pending.begin(), pending.end(),
                               [](const Handle<Script>& h) {
                                 const Script* b = h.Get();
                                 return b == nullptr || b->engineStarted();
                               }),
                pending.end());
}

namespace {
template <class Fn>
void ForEachRunning(const char* what, Fn&& call) {
  CoreState& core = Core();
  // The list can grow during the walk but does not shrink, because destroyed scripts leave nulls;
  // every index below count therefore stays valid.
  const size_t count = core.behaviours.size();  // those created meanwhile wait
  for (size_t i = 0; i < count; ++i) {
    Script* b = core.behaviours[i];
    if (b == nullptr || !b->engineStarted() || !b->isActiveAndEnabled()) continue;
    InvokeCallback(what, *b, [&] { call(*b); });
  }
}
}  // namespace

void EngineAccess::RunFixedUpdates() {
  ForEachRunning("FixedUpdate", [](Script& b) { b.FixedUpdate(); });
}
void EngineAccess::RunUpdates() {
  ForEachRunning("Update", [](Script& b) { b.Update(); });
}
void EngineAccess::RunLateUpdates() {
  ForEachRunning("LateUpdate", [](Script& b) { b.LateUpdate(); });
}

// Goes to awoken scripts on active objects even when the script itself is disabled, unlike the
// update walks. The handles are gathered first, because a callback may destroy scripts that come
// later.
void EngineAccess::ApplicationPaused(bool paused) {
  CoreState& core = Core();
  std::vector<Handle<Script>> list;
  for (Script* b : core.behaviours)
    if (b != nullptr && b->engineAwoken() && b->gameObjectRef().activeInHierarchy())
      list.push_back(Handle<Script>(b));
  for (const Handle<Script>& h : list)
    if (Script* b = h.Get()) InvokeCallback("OnApplicationPause", *b, [&] { b->OnApplicationPause(paused); });
}

// --- Hooks -------------------------------------------------------------------

namespace {

struct HookEntry {
  Engine::HookId id;
  FrameHook hook;
};

// Ids only count up and ClearHooks leaves lastId alone, so an old id can never match a newer hook,
// and 0 is never handed out.
struct HookTable {
  std::vector<HookEntry> entries;  // registration order
  Engine::HookId lastId = 0;
};

HookTable& Hooks() {
  static HookTable* table = new HookTable();
  return *table;
}

void RunHooks(FramePhase phase) {
  CoreState& core = Core();
  core.phase = phase;
  // Holds ids instead of entries, because hooks may add or remove hooks while they run. One added
  // now for this phase first runs the next time the phase does.
  std::vector<std::pair<int, Engine::HookId>> due;
  for (const HookEntry& e : Hooks().entries)
    if (e.hook.phase == phase) due.push_back({e.hook.order, e.id});
  // Lower order runs first and ties keep registration order: A(10), B(0), C(10) run as B, A, C.
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, id] : due) {
    (void)order;
    std::function<void()> run;
    std::string name;
    for (const HookEntry& e : Hooks().entries) {
      if (e.id == id) {
        // Run from a copy, so a hook that removes itself does not destroy the function it is
        // executing.
        run = e.hook.run;
        name = e.hook.name;
        break;
      }
    }
    if (!run) continue;  // removed by an earlier hook
    ++core.callbackDepth;
    // A failing hook is logged and the remaining ones still run; the depth is restored on either
    // path.
    try {
      run();
    } catch (const std::exception& e) {
      Debug::LogError("Frame hook '" + name + "' (" + FramePhaseName(phase) + ") failed: " + e.what());
    } catch (...) {
      Debug::LogError("Frame hook '" + name + "' (" + FramePhaseName(phase) + ") failed: unknown exception");
    }
    --core.callbackDepth;
  }
}

}  // namespace

const char* FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input:
      return "Input";
    case FramePhase::PhysicsStep:
      return "PhysicsStep";
    case FramePhase::Timers:
      return "Timers";
    case FramePhase::ValueWatches:
      return "ValueWatches";
    case FramePhase::Render:
      return "Render";
    case FramePhase::SceneLoad:
      return "SceneLoad";
    case FramePhase::EndOfFrame:
      return "EndOfFrame";
  }
  return "?";
}

Engine::HookId Engine::AddHook(FrameHook hook) {
  Check::Argument(static_cast<bool>(hook.run),
                  [&] { return "Engine::AddHook: the hook '" + hook.name + "' has nothing to run"; });
  HookTable& table = Hooks();
  const HookId id = ++table.lastId;
  table.entries.push_back({id, std::move(hook)});
  return id;
}

Engine::HookId Engine::AddHook(FramePhase phase, std::string name, std::function<void()> run, int order) {
  FrameHook hook;
  hook.phase = phase;
  hook.name = std::move(name);
  hook.run = std::move(run);
  hook.order = order;
  return AddHook(std::move(hook));
}

// Removing an unknown id does nothing. Called from within a hook, it also prevents a removed hook
// that is due later in the same phase from running.
void Engine::RemoveHook(HookId id) {
  auto& entries = Hooks().entries;
  entries.erase(
      std::remove_if(entries.begin(), entries.end(), [id](const HookEntry& e) { return e.id == id; }),
      entries.end());
}

bool Engine::HasHook(HookId id) {
  for (const HookEntry& e : Hooks().entries)
    if (e.id == id) return true;
  return false;
}

void Engine::ClearHooks() { Hooks().entries.clear(); }

bool Engine::inFrame() { return Core().inFrame; }
FramePhase Engine::currentPhase() { return Core().phase; }

// --- The frame ---------------------------------------------------------------

void Engine::Frame(float unscaledDeltaSeconds) {
  // Both checks come before any state changes, so a rejected call leaves the clock and the inFrame
  // flag as they were.
  Check::Argument(std::isfinite(unscaledDeltaSeconds) && unscaledDeltaSeconds >= 0.0f,
                  "Engine::Frame: the frame time must be a finite number of seconds >= 0",
                  unscaledDeltaSeconds);
  CoreState& core = Core();
  Check::State(!core.inFrame, "Engine::Frame was called from inside a frame");
  core.inFrame = true;
  struct FrameGuard {
    // Also runs when an exception leaves the frame, so the engine does not stay marked as inside
    // one. The flag must be cleared first, because FlushDeadIfIdle does nothing during a frame.
    ~FrameGuard() {
      Core().inFrame = false;
      FlushDeadIfIdle();
    }
  } guard;

  BeginFrameTime(unscaledDeltaSeconds);
  PublishTraceClock();

  // Set here as well as in RunHooks, so that currentPhase() is already Input while the queued
  // input is applied.
  core.phase = FramePhase::Input;
  ApplyQueuedInput();
  RunHooks(FramePhase::Input);

  // Comes before the fixed steps because ForEachRunning passes over scripts that have not started.
  EngineAccess::RunStarts();

  const int32_t steps = FixedStepsDue();
  for (int32_t step = 0; step < steps; ++step) {
    BeginFixedStep();
    EngineAccess::RunFixedUpdates();
    RunHooks(FramePhase::PhysicsStep);
    EndFixedStep();
  }

  // Second pass for scripts created or enabled during the fixed steps, so they get Start before
  // this frame's Update instead of missing it.
  EngineAccess::RunStarts();
  EngineAccess::RunUpdates();
  EngineAccess::StepRoutines();
  RunHooks(FramePhase::Timers);
  EngineAccess::RunLateUpdates();
  RunHooks(FramePhase::ValueWatches);
  RunHooks(FramePhase::Render);

  // Queued destruction waits until after the Render hooks, so objects queued earlier in the frame
  // take part in it to that point. The order below matters too: destroy, then delete, then close
  // the gaps.
  EngineAccess::ProcessDestroyQueue();
  FlushDead();
  CompactLists();

  RunHooks(FramePhase::SceneLoad);
  RunHooks(FramePhase::EndOfFrame);
  SampleTraceValues();
  // Repeated for what the SceneLoad and EndOfFrame hooks destroyed directly. Requests they put in
  // the destroy queue wait for the next frame.
  FlushDead();
  CompactLists();
}

// --- Reset -------------------------------------------------------------------

void EngineAccess::SilentTeardown() {
  CoreState& core = Core();
  core.tearingDown = true;
  // Done while the hosts still exist, so FinishRoutine can lower their routine counts and the
  // locals of suspended routines are destroyed before the objects they may refer to.
  ResetRoutines();
  for (auto& object : core.objects) {
    if (!object) continue;
    // These marks turn any later destroy call on the same objects or components into a no-op, so
    // no OnDisable or OnDestroy runs during the teardown.
    object->destroying_ = true;
    for (auto& c : object->components_) {
      c->destroyed_ = true;
      engine_detail::UnregisterObject(c->objectId());
    }
    engine_detail::UnregisterObject(object->objectId());
  }
  core.behaviours.clear();
  core.behaviourHoles = 0;
  core.pendingStart.clear();
  core.destroyQueue.clear();
  core.batchComponents.clear();
  core.batchObjects.clear();
  core.batchDepth = 0;
  // Objects are moved to the dead list and the live list is cleared before FlushDead, so
  // destructors that look at the engine's lists find them already empty.
  for (auto& object : core.objects)
    if (object) core.deadObjects.push_back(std::move(object));
  core.objects.clear();
  core.objectHoles = 0;
  FlushDead();
  core.tearingDown = false;
}

void Engine::Reset() {
  CoreState& core = Core();
  Check::State(!core.inFrame, "Engine::Reset was called from inside a frame");
  EngineAccess::SilentTeardown();
  // Cleared so that a leftover depth cannot keep FlushDeadIfIdle from deleting after the reset.
  core.callbackDepth = 0;
  core.phase = FramePhase::Input;
  ResetScenes();
  ResetTime();
  ResetInput();
  ResetApplication();
  LayerMask::ResetLayerNames();
  ResetRandom();
  Trace::Reset();
  // Hooks stay registered across a reset and only their own state is reset. The loop uses a copy
  // because a reset function may add or remove hooks.
  const std::vector<HookEntry> entries = Hooks().entries;
  for (const HookEntry& e : entries) {
    if (!e.hook.reset) continue;
    try {
      e.hook.reset();
    } catch (const std::exception& ex) {
      Debug::LogError("Reset of frame hook '" + e.hook.name + "' failed: " + ex.what());
    }
  }
}
