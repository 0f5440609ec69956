// Base of every engine object that can be destroyed: GameObject and Component.
// Holds the object's slot in the handle map (see Handle.h) and the static
// operations of the engine's object model: Destroy, Instantiate,
// DontDestroyOnLoad and the searches among the loaded scenes' objects.
//
// Main thread only.
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class GameObject;
class Transform;
class Component;

class Object {
 public:
  Object();
  // A copy is a new object with an identity of its own (used by cloning).
  Object(const Object& other);
  Object& operator=(const Object&) { return *this; }  // identity is never assigned
  virtual ~Object();

  ObjectId objectId() const { return id_; }
  // The object's id as a number, unique while the process runs.
  int64_t GetInstanceID() const { return (int64_t{id_.generation} << 32) | id_.index; }

  virtual const std::string& name() const = 0;
  virtual void SetName(std::string name) = 0;
  // "name (Namespace.TypeName)": the object's text form, as the log shows it.
  virtual std::string ToString() const;
  // A type's fully qualified name with its namespaces joined by dots
  // ("Scindra.Demo.EnumeratorExecuteUpdater").
  static std::string QualifiedTypeName(const std::type_info& type);

  // --- Destruction -------------------------------------------------------
  // Destroys a GameObject (with its whole subtree) or a Component (not a
  // Transform, which throws std::logic_error: destroy its GameObject
  // instead). The object stays usable until
  // the deferred-destruction point of the current frame (or of the next frame
  // when called between frames); with delaySeconds > 0 it is destroyed at the
  // first such point at which Time::time() has advanced by that many seconds.
  // Empty handles and repeated requests are ignored (the earliest wins).
  static void Destroy(Handle<Object> object, float delaySeconds = 0.0f);
  // Destroys at once: OnDisable and OnDestroy run now and every handle to the
  // object (and to its subtree) reads empty when this returns. Memory is
  // released at the end of the frame, so it is safe from inside a callback of
  // the object itself.
  static void DestroyImmediate(Handle<Object> object);

  // --- Cloning -----------------------------------------------------------
  // Clones a GameObject (a scene object or a template, see
  // GameObject::CreateTemplate) with its subtree and components into the
  // active scene. The clone's name is the original's plus "(Clone)". Handles
  // inside the copied components that pointed into the original subtree are
  // remapped to the clone (see ComponentTypes.h). Creation hooks run once the
  // whole clone is complete and remapped: Awake then OnEnable, component by
  // component, objects in pre-order. Throws std::invalid_argument for an
  // empty original and std::logic_error for a component type that cannot be
  // copied (nothing of the clone remains then).
  static Handle<GameObject> Instantiate(Handle<GameObject> original);
  // ... as a child of `parent` (local pose kept when !worldPositionStays,
  // world pose kept otherwise).
  static Handle<GameObject> Instantiate(Handle<GameObject> original, Handle<Transform> parent,
                                        bool worldPositionStays = false);
  // ... at a world position and rotation, at the root of the active scene.
  static Handle<GameObject> Instantiate(Handle<GameObject> original, const Vector3& position,
                                        const Quaternion& rotation);
  // ... at a world position and rotation, as a child of `parent`.
  static Handle<GameObject> Instantiate(Handle<GameObject> original, const Vector3& position,
                                        const Quaternion& rotation, Handle<Transform> parent);
  // Clones the component's GameObject and returns the clone's matching
  // component (same type, same index among the object's components).
  template <class T>
  requires(!std::is_same_v<T, GameObject> &&
           !std::is_same_v<T, Object>) static Handle<T> Instantiate(Handle<T> original);
  template <class T>
  requires(!std::is_same_v<T, GameObject> && !std::is_same_v<T, Object>) static Handle<T> Instantiate(
      Handle<T> original, const Vector3& position, const Quaternion& rotation);

  // --- Scenes ------------------------------------------------------------
  // Moves the object's root into the scene that survives scene loads (for a
  // component: its GameObject's root).
  static void DontDestroyOnLoad(Handle<Object> object);

  // --- Searches (active objects of the loaded scenes, creation order) -----
  template <class T>
  static Handle<T> FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<Handle<T>> FindObjectsOfType(bool includeInactive = false);

 protected:
  // The one cloning routine behind every Instantiate overload.
  static Handle<GameObject> InstantiateAt(Handle<GameObject> original, const Vector3* position,
                                          const Quaternion* rotation, Handle<Transform> parent,
                                          bool worldPositionStays);
  // Index of `component` among its object's components, and the lookup back.
  static int ComponentIndex(const Component& component);
  static Component* ComponentAt(const GameObject& object, int index);
  // Every live GameObject of the loaded scenes in creation order (templates
  // excluded); inactive ones when includeInactive.
  static std::vector<GameObject*> SearchableObjects(bool includeInactive);

 private:
  friend class GameObject;
  friend class Component;
  ObjectId id_;
};

// The templates above are defined in GameObject.h (include it to use them).
