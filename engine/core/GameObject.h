// A GameObject is a named node of a scene: it always has a Transform (its
// place in the tree) and any number of further components. It is owned by the
// engine; everything else reaches it through Handle<GameObject>.
//
// Active state: activeSelf is the object's own flag; activeInHierarchy is true
// when the object and all its ancestors are active. Inactive objects receive
// no callbacks, and their step routines end.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

class Script;

class GameObject final : public Object {
 public:
  // A new active object at the root of the active scene, with a Transform.
  static Handle<GameObject> Create(std::string name = "GameObject");
  // A template: an object outside every scene, never updated and never found
  // by searches; Instantiate copies it into the active scene. Children
  // parented under a template belong to it.
  static Handle<GameObject> CreateTemplate(std::string name);

  ~GameObject() override;

  const std::string& name() const override { return name_; }
  void SetName(std::string name) override { name_ = std::move(name); }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // Layer 0 ... 31 (see LayerMask); other values throw std::out_of_range.
  int32_t layer() const { return layer_; }
  void SetLayer(int32_t layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs OnEnable/OnDisable (and a pending Awake) for the subtree whose
  // activeInHierarchy changes, after the change is complete.
  void SetActive(bool value);

  Handle<Transform> transform() const;
  Transform& transformRef() const { return *transform_; }

  // The scene the object belongs to (see Scene.h); a template gives the
  // template pseudo-scene.
  int sceneHandle() const { return sceneHandle_; }
  bool isTemplate() const;

  // Adds a component constructed from `args`. Its Awake (and OnEnable) run
  // at once when the object is active in the hierarchy and no creation batch
  // is open. Adding a Transform is refused (std::logic_error): every object
  // has exactly one.
  template <class T, class... Args>
  Handle<T> AddComponent(Args&&... args);

  // The first component that is a T (by exact type or by base class), in
  // the order the components were added; empty when there is none.
  template <class T>
  Handle<T> GetComponent() const;
  template <class T>
  bool TryGetComponent(Handle<T>& component) const;
  template <class T>
  std::vector<Handle<T>> GetComponents() const;
  // Depth-first pre-order over the subtree, the object itself first. With
  // includeInactive false, objects that are not active in the hierarchy are
  // skipped (and so are their subtrees). Disabled behaviours are included.
  template <class T>
  Handle<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<Handle<T>> GetComponentsInChildren(bool includeInactive = false) const;
  // The object itself first, then its ancestors upward.
  template <class T>
  Handle<T> GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<Handle<T>> GetComponentsInParent(bool includeInactive = false) const;

  // All components in order (the Transform first).
  size_t componentCount() const { return components_.size(); }
  Component& componentAt(size_t index) const { return *components_.at(index); }

  // Searches among the active objects of the loaded scenes (creation order).
  static Handle<GameObject> Find(std::string_view name);
  static Handle<GameObject> FindWithTag(std::string_view tag);
  static std::vector<Handle<GameObject>> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Object;
  friend class Component;
  friend class Transform;
  friend struct EngineAccess;

  explicit GameObject(std::string name);
  void AttachComponent(std::unique_ptr<Component> component);
  static void CheckAddable(bool isTransform, const char* mangledTypeName);
  // Tree access for the templates below (Transform may be incomplete here).
  const GameObject* parentObject() const;
  int32_t childObjectCount() const;
  const GameObject& childObject(int32_t index) const;
  template <class T>
  void CollectInChildren(std::vector<Handle<T>>& out, bool includeInactive, bool firstOnly) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int32_t layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  int sceneHandle_ = 0;
  size_t listIndex_ = 0;  // place in the engine's object list
  size_t rootIndex_ = 0;  // place in its scene's root list while a root
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

#include "engine/core/ComponentTypes.h"
#include "engine/core/Transform.h"

// ---------------------------------------------------------------------------
// Templates of GameObject, Component and Object.

template <class T, class... Args>
Handle<T> GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Component");
  CheckAddable(std::is_same_v<T, Transform>, typeid(T).name());
  ComponentTypes::EnsureRegistered<T>();
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  // Taken before attaching: a refused component is deleted at once, and a
  // component whose Awake destroys it reads empty, never dangling.
  const Handle<T> handle(component.get());
  AttachComponent(std::move(component));
  return handle;
}

template <class T>
Handle<T> GameObject::GetComponent() const {
  for (const auto& component : components_) {
    if (component->destroyed_) continue;
    if (T* found = dynamic_cast<T*>(component.get())) return Handle<T>(found);
  }
  return {};
}

template <class T>
bool GameObject::TryGetComponent(Handle<T>& component) const {
  component = GetComponent<T>();
  return component.IsValid();
}

template <class T>
std::vector<Handle<T>> GameObject::GetComponents() const {
  std::vector<Handle<T>> result;
  for (const auto& component : components_) {
    if (component->destroyed_) continue;
    if (T* found = dynamic_cast<T*>(component.get())) result.push_back(Handle<T>(found));
  }
  return result;
}

template <class T>
void GameObject::CollectInChildren(std::vector<Handle<T>>& out, bool includeInactive, bool firstOnly) const {
  // Pre-order (an object's components, then its children's subtrees in child
  // order) with an explicit stack: the tree may be deeper than the call stack.
  std::vector<const GameObject*> pending{this};
  while (!pending.empty()) {
    const GameObject* object = pending.back();
    pending.pop_back();
    if (!includeInactive && !object->activeInHierarchy_) continue;
    for (const auto& component : object->components_) {
      if (component->destroyed_) continue;
      if (T* found = dynamic_cast<T*>(component.get())) {
        out.push_back(Handle<T>(found));
        if (firstOnly) return;
      }
    }
    for (int32_t i = object->childObjectCount() - 1; i >= 0; --i) pending.push_back(&object->childObject(i));
  }
}

template <class T>
Handle<T> GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<Handle<T>> result;
  CollectInChildren(result, includeInactive, true);
  return result.empty() ? Handle<T>() : result.front();
}

template <class T>
std::vector<Handle<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<Handle<T>> result;
  CollectInChildren(result, includeInactive, false);
  return result;
}

template <class T>
Handle<T> GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o != nullptr; o = o->parentObject()) {
    const GameObject& object = *o;
    if (!includeInactive && !object.activeInHierarchy()) continue;
    if (Handle<T> found = object.GetComponent<T>()) return found;
  }
  return {};
}

template <class T>
std::vector<Handle<T>> GameObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<Handle<T>> result;
  for (const GameObject* o = this; o != nullptr; o = o->parentObject()) {
    const GameObject& object = *o;
    if (!includeInactive && !object.activeInHierarchy()) continue;
    for (Handle<T>& found : object.GetComponents<T>()) result.push_back(found);
  }
  return result;
}

template <class T>
Handle<T> Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
bool Component::TryGetComponent(Handle<T>& c) const {
  return gameObject_->TryGetComponent<T>(c);
}
template <class T>
std::vector<Handle<T>> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T>
Handle<T> Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<Handle<T>> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
Handle<T> Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

template <class T>
requires(!std::is_same_v<T, GameObject> &&
         !std::is_same_v<T, Object>) Handle<T> Object::Instantiate(Handle<T> original) {
  T* source = original.Get();
  if (source == nullptr) return HandleCast<T>(Handle<Object>(Instantiate(Handle<GameObject>())));
  const int index = ComponentIndex(*source);
  Handle<GameObject> clone = Instantiate(source->gameObject());
  return Handle<T>(dynamic_cast<T*>(ComponentAt(*clone, index)));
}

template <class T>
requires(!std::is_same_v<T, GameObject> && !std::is_same_v<T, Object>) Handle<T> Object::Instantiate(
    Handle<T> original, const Vector3& position, const Quaternion& rotation) {
  T* source = original.Get();
  if (source == nullptr) return HandleCast<T>(Handle<Object>(Instantiate(Handle<GameObject>())));
  const int index = ComponentIndex(*source);
  Handle<GameObject> clone = Instantiate(source->gameObject(), position, rotation);
  return Handle<T>(dynamic_cast<T*>(ComponentAt(*clone, index)));
}

template <class T>
Handle<T> Object::FindObjectOfType(bool includeInactive) {
  for (GameObject* object : SearchableObjects(includeInactive)) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return Handle<T>(object);
    } else {
      if (Handle<T> found = object->GetComponent<T>()) return found;
    }
  }
  return {};
}

template <class T>
std::vector<Handle<T>> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<Handle<T>> result;
  for (GameObject* object : SearchableObjects(includeInactive)) {
    if constexpr (std::is_same_v<T, GameObject>) {
      result.push_back(Handle<T>(object));
    } else {
      for (Handle<T>& found : object->GetComponents<T>()) result.push_back(found);
    }
  }
  return result;
}
