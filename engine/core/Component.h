// A Component is a piece of behaviour or data attached to one GameObject; it
// lives exactly as long as it stays attached (Destroy removes it). Every
// component reaches its object, the object's transform, tag and name, and the
// object's other components.
//
// Writing a component: derive from Script (per-frame callbacks and step
// routines) or Behaviour (enabled flag only) or Component (plain data); keep
// the class copy-constructible so Instantiate can clone it (see
// ComponentTypes.h). Add it with gameObject->AddComponent<T>(args...).
//
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

class GameObject;
class Transform;
class HandleRemap;

class Component : public Object {
 public:
  Component() = default;
  // A copy is detached: AddComponent / Instantiate attach it to an object.
  Component(const Component& other) : Object(other) {}
  Component& operator=(const Component&) { return *this; }
  ~Component() override;

  // Always valid while the component is alive.
  Handle<GameObject> gameObject() const;
  Handle<Transform> transform() const;
  // The GameObject itself, for engine code on hot paths.
  GameObject& gameObjectRef() const { return *gameObject_; }

  // Name and tag are those of the GameObject.
  const std::string& name() const override;
  void SetName(std::string name) override;
  const std::string& tag() const;
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const;

  // Same as on the GameObject.
  template <class T>
  Handle<T> GetComponent() const;
  template <class T>
  bool TryGetComponent(Handle<T>& component) const;
  template <class T>
  std::vector<Handle<T>> GetComponents() const;
  template <class T>
  Handle<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<Handle<T>> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  Handle<T> GetComponentInParent(bool includeInactive = false) const;

  // --- Lifecycle hooks every component may override ----------------------
  // Awake: once, when the component exists and its object is active in the
  // hierarchy (at once for AddComponent on an active object; after the whole
  // batch for a loaded scene or a clone; at activation for an inactive one).
  virtual void Awake() {}
  // OnDestroy: once, when the component (or its object) is destroyed, if
  // Awake ran. Other objects are still alive at that moment.
  virtual void OnDestroy() {}

  // Cloning: called on the copy after every component of the cloned tree has
  // been copied; rewrite handles that point into the source tree with
  // `remap.Apply(field)`. The default does nothing. A remap function
  // registered in ComponentTypes runs before this.
  virtual void RemapHandles(const HandleRemap& remap) { (void)remap; }

  // Internal: engine bookkeeping, not for game code.
  bool engineAwoken() const { return awoken_; }
  bool engineDestroyed() const { return destroyed_; }
  bool engineAttached() const { return gameObject_ != nullptr; }

 private:
  friend class GameObject;
  friend class Object;
  friend struct EngineAccess;
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool destroyed_ = false;
};

#include "engine/core/GameObject.h"
