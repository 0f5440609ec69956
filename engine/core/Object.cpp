// The slot map behind handles, and the object-model operations of Object:
// destruction, cloning, DontDestroyOnLoad and searches.
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/core/ComponentTypes.h"
#include "engine/core/CreationBatch.h"
#include "engine/core/EngineState.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/log/Checks.h"

namespace engine_detail {

namespace {
std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free;
  return free;
}
}  // namespace

// Index 0 stands for no object, so real objects start at 1. Registering may grow the vector, so
// don't keep a reference to a slot while objects are created.
std::vector<ObjectSlot>& ObjectSlots() {
  static std::vector<ObjectSlot> slots(1);  // slot 0: null
  return slots;
}

std::string DemangledTypeName(const char* mangled) {
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string result = (status == 0 && readable != nullptr) ? readable : mangled;
  // __cxa_demangle returns a malloc'd buffer that the caller must free; after a failed call the
  // pointer is null, which free accepts.
  std::free(readable);
  return result;
}

void ThrowEmptyHandle(const char* mangledTypeName) {
  Check::FailState("Handle<" + DemangledTypeName(mangledTypeName) +
                   "> is empty: the object was destroyed or never set");
}

// A reused slot keeps the generation that UnregisterObject already advanced: if slot 7 was
// released at generation 3, it now holds 4, so the new object gets {7, 4} and an old id {7, 3} no
// longer matches.
static ObjectId RegisterObject(Object* object) {
  std::vector<ObjectSlot>& slots = ObjectSlots();
  std::vector<uint32_t>& free = FreeSlots();
  uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[index].object = object;
  return {index, slots[index].generation};
}

// The slot's generation moves on, so every handle to the object reads empty.
void UnregisterObject(ObjectId id) {
  std::vector<ObjectSlot>& slots = ObjectSlots();
  if (id.index == 0 || id.index >= slots.size()) return;
  ObjectSlot& slot = slots[id.index];
  // A stale or repeated release stops here. Otherwise it could clear an object that has since
  // taken the slot, or list the index as free twice and give two objects one slot.
  if (slot.generation != id.generation || slot.object == nullptr) return;
  slot.object = nullptr;
  // A generation that wraps round to 0 is moved on to 1, so a recycled slot does not carry
  // generation 0.
  if (++slot.generation == 0) slot.generation = 1;
  FreeSlots().push_back(id.index);
}

}  // namespace engine_detail

using namespace engine_detail;

Object::Object() : id_(RegisterObject(this)) {}
Object::Object(const Object&) : id_(RegisterObject(this)) {}
Object::~Object() { UnregisterObject(id_); }

std::string Object::QualifiedTypeName(const std::type_info& type) {
  std::string name = DemangledTypeName(type.name());
  for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1))
    name.replace(at, 2, ".");
  return name;
}

std::string Object::ToString() const { return name() + " (" + QualifiedTypeName(typeid(*this)) + ")"; }

namespace {

// An object's transform lives and dies with it.
void RequireNotTransform(const Object& object) {
  Check::State(dynamic_cast<const Transform*>(&object) == nullptr, [&] {
    return "Destroying the Transform of '" + object.name() +
           "' is not permitted; destroy its GameObject instead";
  });
}

}  // namespace

void Object::Destroy(Handle<Object> object, float delaySeconds) {
  if (!object) return;
  if (!(delaySeconds >= 0.0f)) delaySeconds = 0.0f;  // NaN and negative: now
  RequireNotTransform(*object);
  // The entry holds an id and a due time: a call at 10.0 s with a delay of 2.5 gives 12.5. The sum
  // is in double because a float loses small delays once the clock is large.
  Core().destroyQueue.push_back({object.id(), Time::timeAsDouble() + static_cast<double>(delaySeconds)});
}

void Object::DestroyImmediate(Handle<Object> object) {
  Object* target = object.Get();
  if (target == nullptr) return;
  RequireNotTransform(*target);
  EngineAccess::DestroyNow(*target);
  FlushDeadIfIdle();
}

void Object::DontDestroyOnLoad(Handle<Object> object) {
  Object* target = object.Get();
  if (target == nullptr) return;
  GameObject* go = dynamic_cast<GameObject*>(target);
  // An Object is either a GameObject or a Component, so the failed cast above makes this
  // static_cast valid; a third kind of Object would break it.
  if (go == nullptr) go = &static_cast<Component*>(target)->gameObjectRef();
  Transform* root = &go->transformRef();
  while (root->parentRef() != nullptr) root = root->parentRef();
  GameObject& rootObject = root->gameObjectRef();
  if (rootObject.isTemplate()) return;
  if (rootObject.sceneHandle() == SceneRegistry::kDontDestroyOnLoadHandle) return;
  // RemoveRoot finds the root list through the object's current scene handle, so it must run
  // before the handle changes, and AddRoot after. Otherwise the old scene would keep a pointer to
  // the moved root.
  RemoveRoot(&rootObject);
  EngineAccess::SetSceneRecursive(rootObject, SceneRegistry::kDontDestroyOnLoadHandle);
  AddRoot(&rootObject);
}

std::vector<GameObject*> Object::SearchableObjects(bool includeInactive) {
  std::vector<GameObject*> result;
  for (const auto& object : Core().objects) {
    if (!object || EngineAccess::destroying(*object) || object->isTemplate()) continue;
    if (!includeInactive && !object->activeInHierarchy()) continue;
    result.push_back(object.get());
  }
  return result;
}

int Object::ComponentIndex(const Component& component) {
  const GameObject& owner = component.gameObjectRef();
  for (size_t i = 0; i < owner.componentCount(); ++i)
    if (&owner.componentAt(i) == &component) return static_cast<int>(i);
  return -1;
}

Component* Object::ComponentAt(const GameObject& object, int index) {
  if (index < 0 || static_cast<size_t>(index) >= object.componentCount()) return nullptr;
  return &object.componentAt(static_cast<size_t>(index));
}

// --- Cloning ---------------------------------------------------------------

namespace {

// Collected while the tree is copied and used afterwards: remap pairs the ids of originals with
// those of their clones, and copies lists the new components whose handles may still point at the
// originals.
struct CloneJob {
  HandleRemap remap;
  std::vector<std::pair<Component*, const ComponentTypes::Info*>> copies;
};

// Copies one object without its children and leaves the parenting to CloneTree. The Transform
// comes with the new object, so its pose is copied value by value and its id is mapped separately.
GameObject* CloneOne(const GameObject& source, CloneJob& job) {
  GameObject* clone = EngineAccess::NewGameObject(source.name(), SceneRegistry::GetActiveScene().handle);
  clone->SetTag(source.tag());
  clone->SetLayer(source.layer());
  job.remap.Add(source.objectId(), clone->objectId());
  const Transform& sourceTransform = source.transformRef();
  Transform& cloneTransform = clone->transformRef();
  job.remap.Add(sourceTransform.objectId(), cloneTransform.objectId());
  cloneTransform.SetLocalPosition(sourceTransform.localPosition());
  cloneTransform.SetLocalRotation(sourceTransform.localRotation());
  cloneTransform.SetLocalScale(sourceTransform.localScale());
  // Inactive before anything is attached, so nothing below it wakes early.
  if (!source.activeSelf()) clone->SetActive(false);

  // Index 0 is the Transform, already handled above.
  for (size_t i = 1; i < source.componentCount(); ++i) {
    const Component& component = source.componentAt(i);
    if (component.engineDestroyed()) continue;
    const ComponentTypes::Info* info = ComponentTypes::Find(typeid(component));
    if (info == nullptr || info->copy == nullptr) {
      throw std::logic_error("Instantiate: the component " + DemangledTypeName(typeid(component).name()) +
                             " of '" + source.name() + "' cannot be copied (it has no copy constructor)");
    }
    std::unique_ptr<Component> copy = info->copy(component);
    Component* raw = copy.get();
    job.remap.Add(component.objectId(), raw->objectId());
    EngineAccess::Attach(*clone, std::move(copy));
    job.copies.push_back({raw, info});
  }
  return clone;
}

// Copies the tree depth-first: each child's subtree is complete before it is
// attached and before its next sibling is made. A stack of its own, so that a
// hierarchy of any depth is safe.
GameObject* CloneTree(const GameObject& source, CloneJob& job) {
  struct Frame {
    const Transform* source;
    GameObject* clone;
    int32_t nextChild;
  };
  std::vector<Frame> stack;
  stack.push_back({&source.transformRef(), CloneOne(source, job), 0});
  while (true) {
    // push_back may move the frames, so top is fetched anew in each round. For A with children B
    // and D, and C below B: make A, B and C, attach C to B and B to A, then make D and attach it
    // to A.
    Frame& top = stack.back();
    if (top.nextChild < top.source->childCount()) {
      const Transform& child = top.source->GetChildRef(top.nextChild++);
      GameObject* made = CloneOne(child.gameObjectRef(), job);
      stack.push_back({&child, made, 0});
      continue;
    }
    GameObject* done = top.clone;
    stack.pop_back();
    if (stack.empty()) return done;
    // Passing false keeps the local pose that CloneOne copied, which is already relative to the
    // matching parent.
    done->transformRef().SetParent(Handle<Transform>(&stack.back().clone->transformRef()), false);
  }
}

}  // namespace

// With a parent, position and rotation must be both null or both set, because a set position makes
// the code read rotation as well.
Handle<GameObject> Object::InstantiateAt(Handle<GameObject> original, const Vector3* position,
                                         const Quaternion* rotation, Handle<Transform> parent,
                                         bool worldPositionStays) {
  GameObject* source = original.Get();
  Check::Argument(source != nullptr, "Instantiate: the original object is empty (destroyed or never set)");
  const Vector3 sourcePosition = source->transformRef().position();
  const Quaternion sourceRotation = source->transformRef().rotation();

  CreationBatch batch;
  CloneJob job;
  GameObject* clone = nullptr;
  try {
    clone = CloneTree(*source, job);
    clone->SetName(source->name() + "(Clone)");
    // Waits until the whole tree exists, since a component may hold a handle to an object that is
    // cloned later than itself.
    for (auto& [copy, info] : job.copies) {
      if (info->remap) info->remap(*copy, job.remap);
      copy->RemapHandles(job.remap);
    }
    Transform& t = clone->transformRef();
    if (parent) {
      t.SetParent(parent, false);
      if (position != nullptr) {
        t.SetPosition(*position);
        t.SetRotation(*rotation);
      } else if (worldPositionStays) {
        // SetParent above kept the local pose, so the world pose read at the start is written back
        // here. Scale stays the local scale copied from the original.
        t.SetPosition(sourcePosition);
        t.SetRotation(sourceRotation);
      }
    } else {
      // Until now the clone has the original's local pose. If the original sits at local (1, 0, 0)
      // under an unrotated, unscaled parent at (10, 0, 0), this moves the clone to (11, 0, 0).
      t.SetPosition(position != nullptr ? *position : sourcePosition);
      t.SetRotation(rotation != nullptr ? *rotation : sourceRotation);
    }
  } catch (...) {
    batch.Cancel();
    throw;
  }
  // Creation hooks wait for this, so they see the clone remapped and in its final pose.
  batch.Commit();
  return Handle<GameObject>(clone);
}

Handle<GameObject> Object::Instantiate(Handle<GameObject> original) {
  return InstantiateAt(original, nullptr, nullptr, {}, false);
}
Handle<GameObject> Object::Instantiate(Handle<GameObject> original, Handle<Transform> parent,
                                       bool worldPositionStays) {
  return InstantiateAt(original, nullptr, nullptr, parent, worldPositionStays);
}
Handle<GameObject> Object::Instantiate(Handle<GameObject> original, const Vector3& position,
                                       const Quaternion& rotation) {
  return InstantiateAt(original, &position, &rotation, {}, false);
}
Handle<GameObject> Object::Instantiate(Handle<GameObject> original, const Vector3& position,
                                       const Quaternion& rotation, Handle<Transform> parent) {
  return InstantiateAt(original, &position, &rotation, parent, false);
}
