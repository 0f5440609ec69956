/*
 * Creates scene objects, attaches components to them and decides when those components receive
 * Awake, OnEnable and OnDisable. Creation and attachment first enter things in the shared lists of
 * CoreState; the callbacks follow only if the object is active, is not a template and no creation
 * batch is open. Both attachment and activation changes wake components through AwakeAndEnable,
 * whose per-component flags keep a callback from running twice. Since a callback may destroy or
 * add objects, the code works on handles collected beforehand and looks each one up again before
 * use.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>

#include "engine/core/CreationBatch.h"
#include "engine/core/EngineState.h"
#include "engine/core/Scene.h"
#include "engine/log/Checks.h"
#include "engine/log/Debug.h"

using namespace engine_detail;

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

// The Transform is wired in by hand instead of through AttachComponent, so it gets no callback and
// no batch entry, and it is components_[0] before anything else can be added.
GameObject* EngineAccess::NewGameObject(std::string name, int sceneHandle) {
  CoreState& core = Core();
  auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = object.get();
  raw->sceneHandle_ = sceneHandle;
  auto transform = std::make_unique<Transform>();
  transform->gameObject_ = raw;
  // Marked as already awake, so a later activation of the object does not send Awake to the
  // Transform.
  transform->awoken_ = true;
  raw->transform_ = transform.get();
  raw->components_.push_back(std::move(transform));
  // Read before the push, so the index equals the slot the object is about to take: with 5 entries
  // present it is 5.
  raw->listIndex_ = core.objects.size();
  core.objects.push_back(std::move(object));
  AddRoot(raw);
  if (core.batchDepth > 0) core.batchObjects.push_back(Handle<GameObject>(raw));
  return raw;
}

Handle<GameObject> GameObject::Create(std::string name) {
  return Handle<GameObject>(
      EngineAccess::NewGameObject(std::move(name), SceneRegistry::GetActiveScene().handle));
}

// Differs from Create only in the scene handle. The object still enters the engine's object list,
// and it is the isTemplate checks that withhold callbacks from its components.
Handle<GameObject> GameObject::CreateTemplate(std::string name) {
  return Handle<GameObject>(EngineAccess::NewGameObject(std::move(name), SceneRegistry::kTemplateHandle));
}

bool GameObject::isTemplate() const { return sceneHandle_ == SceneRegistry::kTemplateHandle; }

const GameObject* GameObject::parentObject() const {
  const Transform* parent = transform_->parentRef();
  return parent != nullptr ? &parent->gameObjectRef() : nullptr;
}
int32_t GameObject::childObjectCount() const { return transform_->childCount(); }
const GameObject& GameObject::childObject(int32_t index) const {
  return transform_->GetChildRef(index).gameObjectRef();
}

Handle<Transform> GameObject::transform() const { return Handle<Transform>(transform_); }

void GameObject::SetLayer(int32_t layer) {
  Check::Index(layer, 32, [&] { return "GameObject '" + name_ + "': layer"; });
  layer_ = layer;
}

void GameObject::CheckAddable(bool isTransform, const char* mangledTypeName) {
  if (isTransform) [[unlikely]]
    Check::FailState("AddComponent<" + DemangledTypeName(mangledTypeName) +
                     ">: every GameObject already has its one Transform");
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
  if (destroying_) {
    Check::Decline("AddComponent on '" + name_ + "', which is being destroyed, was ignored.");
    return;
  }
  CoreState& core = Core();
  Component* raw = component.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(component));
  // Scripts enter the behaviour list even when their object is inactive or a template, so presence
  // in that list does not mean the script is awake.
  if (auto* behaviour = dynamic_cast<Script*>(raw)) {
    EngineAccess::behaviourIndex(*behaviour) = core.behaviours.size();
    core.behaviours.push_back(behaviour);
  }
  if (core.batchDepth > 0) {
    core.batchComponents.push_back(Handle<Component>(raw));
    return;
  }
  // The component stays un-awoken here; SetActiveInHierarchy wakes it when the object becomes
  // active.
  if (isTemplate() || !activeInHierarchy_) return;
  EngineAccess::AwakeAndEnable(*raw);
}

void EngineAccess::AwakeAndEnable(Component& component) {
  if (component.awoken_ || component.destroyed_) return;
  GameObject& owner = *component.gameObject_;
  if (owner.isTemplate() || !owner.activeInHierarchy_ || owner.destroying_) return;
  component.awoken_ = true;
  auto* mono = dynamic_cast<Script*>(&component);
  // Queued before Awake runs, so a script that this Awake creates on an active object lands behind
  // its creator in the start queue.
  if (mono != nullptr) Core().pendingStart.push_back(Handle<Script>(mono));
  const Handle<Component> handle(&component);
  InvokeCallback("Awake", component, [&] { component.Awake(); });
  // Awake may have destroyed the component, in which case `component` must not be touched again.
  if (!handle) return;
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
    if (!behaviour->enableCalled_ && behaviour->isActiveAndEnabled()) {
      // Set before the call, so that if OnEnable itself toggles the object, the nested pass sees
      // the component as enabled and can send the matching OnDisable.
      behaviour->enableCalled_ = true;
      InvokeCallback("OnEnable", component, [&] { behaviour->OnEnable(); });
    }
  }
}

// Depth-first pre-order (an object, then each child's subtree in child order),
// with a stack of its own: a hierarchy of any depth is safe.
void EngineAccess::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  std::vector<Transform*> stack{root.transform_};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    out.push_back(&t->gameObjectRef());
    // Children are pushed in reverse because the stack pops from the back: for children A, B the
    // push order is B, A, so A and its whole subtree come out before B.
    stack.insert(stack.end(), t->children_.rbegin(), t->children_.rend());
  }
}

void EngineAccess::SetSceneRecursive(GameObject& object, int sceneHandle) {
  std::vector<GameObject*> tree;
  CollectSubtree(object, tree);
  for (GameObject* o : tree) o->sceneHandle_ = sceneHandle;
}

// Recomputes activeInHierarchy below `root` (whose parent is already right)
// and then runs the callbacks of every object whose state changed.
void EngineAccess::SetActiveInHierarchy(GameObject& root) {
  // The state below `root` follows from root's own: when that stays, nothing
  // below changes, and attaching a subtree costs nothing per object in it.
  {
    Transform* parent = root.transform_->parent_;
    const bool now = root.activeSelf_ && (parent == nullptr || parent->gameObjectRef().activeInHierarchy_);
    if (now == root.activeInHierarchy_) return;
  }
  std::vector<GameObject*> tree;
  CollectSubtree(root, tree);
  std::vector<Handle<GameObject>> woke, slept;
  // Pre-order matters: each parent's flag is final before its children read it. If the root turns
  // on above a child with activeSelf false, the child computes false and is skipped, and a
  // grandchild then reads that false and stays inactive too.
  for (GameObject* object : tree) {
    Transform* parent = object->transform_->parent_;
    const bool now = object->activeSelf_ && (parent == nullptr || parent->gameObjectRef().activeInHierarchy_);
    if (now == object->activeInHierarchy_) continue;
    object->activeInHierarchy_ = now;
    (now ? woke : slept).push_back(Handle<GameObject>(object));
  }
  CoreState& core = Core();
  // The flags are already updated at this point; only the callbacks are withheld for batches,
  // templates and objects being destroyed.
  if (core.batchDepth > 0 || root.isTemplate() || root.destroying_) return;
  for (const Handle<GameObject>& h : slept) {
    GameObject* object = h.Get();
    if (object == nullptr) continue;
    // Handles are copied first because a callback may add a component, which can reallocate
    // components_ and invalidate a loop over it.
    std::vector<Handle<Component>> list;
    for (auto& c : object->components_) list.push_back(Handle<Component>(c.get()));
    for (const Handle<Component>& c : list) {
      Component* component = c.Get();
      if (component == nullptr) continue;
      // Happens before the enabled test, so routines also end on a script that was disabled and
      // gets no OnDisable.
      if (auto* mono = dynamic_cast<Script*>(component)) StopRoutinesOf(*mono);
      auto* behaviour = dynamic_cast<Behaviour*>(component);
      // The state is read afresh because an earlier callback may have reactivated the object;
      // OnDisable goes only to a behaviour that was sent OnEnable.
      if (behaviour != nullptr && behaviour->enableCalled_ && !behaviour->isActiveAndEnabled()) {
        behaviour->enableCalled_ = false;
        InvokeCallback("OnDisable", *component, [&] { behaviour->OnDisable(); });
      }
    }
  }
  for (const Handle<GameObject>& h : woke) {
    GameObject* object = h.Get();
    // An earlier callback may have switched this object off again, so being in the list is not
    // enough.
    if (object == nullptr || !object->activeInHierarchy_) continue;
    std::vector<Handle<Component>> list;
    for (auto& c : object->components_) list.push_back(Handle<Component>(c.get()));
    for (const Handle<Component>& c : list) {
      Component* component = c.Get();
      if (component == nullptr) continue;
      // A component attached while the object was inactive gets Awake and OnEnable together here;
      // one that was awake before gets only OnEnable below.
      if (!component->awoken_) {
        AwakeAndEnable(*component);
        continue;
      }
      auto* behaviour = dynamic_cast<Behaviour*>(component);
      if (behaviour != nullptr && !behaviour->enableCalled_ && behaviour->isActiveAndEnabled()) {
        behaviour->enableCalled_ = true;
        InvokeCallback("OnEnable", *component, [&] { behaviour->OnEnable(); });
      }
    }
  }
}

// Setting the current value again does nothing. Under an inactive parent only activeSelf_ changes:
// the hierarchy state stays false, so no callbacks run until the parent is activated.
void GameObject::SetActive(bool value) {
  if (activeSelf_ == value || destroying_) return;
  activeSelf_ = value;
  EngineAccess::SetActiveInHierarchy(*this);
}

// A linear scan that returns the first exact match, so with duplicate names the earliest in search
// order wins; no match gives an empty handle.
Handle<GameObject> GameObject::Find(std::string_view name) {
  for (GameObject* object : SearchableObjects(false))
    if (object->name_ == name) return Handle<GameObject>(object);
  return {};
}

Handle<GameObject> GameObject::FindWithTag(std::string_view tag) {
  for (GameObject* object : SearchableObjects(false))
    if (object->tag_ == tag) return Handle<GameObject>(object);
  return {};
}

std::vector<Handle<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<Handle<GameObject>> result;
  for (GameObject* object : SearchableObjects(false))
    if (object->tag_ == tag) result.push_back(Handle<GameObject>(object));
  return result;
}
