// A component type with one live instance, made on demand: Instance() returns
// the stored instance, else an active one found among the loaded scenes, else
// a new root object named after T's qualified type name that carries a T.
//
// Creation step (Awake): the first instance stores itself, becomes a root
// object kept across scene loads and calls OnAwake(); a later one logs a
// warning and removes itself (its object stays).
//
// Main thread only.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"

namespace Scindra::Demo {

template <class T>
class Singleton : public Script {
 public:
  static Handle<T> Instance() {
    if (Slot()) return Slot();
    if (const Handle<T> found = Object::FindObjectOfType<T>()) {
      Slot() = found;
      return found;
    }
    const Handle<GameObject> object = GameObject::Create(Object::QualifiedTypeName(typeid(T)));
    object->AddComponent<T>();  // runs the creation step now
    if (const Handle<T> made = object->GetComponent<T>()) {
      Slot() = made;
      return made;
    }
    return {};
  }

  void Awake() override {
    if (!Slot()) Slot() = Handle<T>(static_cast<T*>(this));
    if (Slot().Get() != static_cast<T*>(this)) {
      Debug::LogWarning("This instance will be deleted. Because this class is singleton behaviour. " +
                        ToString());
      Object::Destroy(Handle<Component>(this));
      return;
    }
    transform()->SetParent(Handle<Transform>(), true);
    Object::DontDestroyOnLoad(gameObject());
    OnAwake();
  }

  // Runs at the end of a successful creation step.
  virtual void OnAwake() {}

 protected:
  // _instance: one slot per T; reads empty once that instance is destroyed.
  static Handle<T>& Slot() {
    static Handle<T> instance;
    return instance;
  }
};

}  // namespace Scindra::Demo
