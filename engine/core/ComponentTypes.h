// The per-type table the engine uses to clone components, and the remapping
// of handles after a clone.
//
// Copying: AddComponent<T> records, once per type, a copy function that uses
// T's copy constructor (a type that is not copy-constructible is recorded
// without one; Instantiate of an object that holds it throws
// std::logic_error naming the type).
//
// Remapping: after a tree is copied, a handle inside a copied component may
// still point into the source tree. For each copied component the engine
// calls the remap function registered for its type (the scene module
// registers one per type from its field declarations), then the virtual
// Component::RemapHandles. Both rewrite fields with HandleRemap::Apply.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"

class Component;

// Source object id -> clone object id, for every GameObject and Component of
// one cloned tree.
class HandleRemap {
 public:
  void Add(ObjectId source, ObjectId clone) { map_[source] = clone; }
  // The clone of `id`, or `id` itself when it is not part of the source tree.
  ObjectId Map(ObjectId id) const {
    auto it = map_.find(id);
    return it == map_.end() ? id : it->second;
  }
  bool Contains(ObjectId id) const { return map_.count(id) != 0; }
  size_t size() const { return map_.size(); }

  template <class T>
  void Apply(Handle<T>& handle) const {
    handle = Handle<T>::FromId(Map(handle.id()));
  }
  template <class T>
  void Apply(std::vector<Handle<T>>& handles) const {
    for (Handle<T>& handle : handles) Apply(handle);
  }

 private:
  std::unordered_map<ObjectId, ObjectId> map_;
};

class ComponentTypes {
 public:
  using CopyFunction = std::unique_ptr<Component> (*)(const Component& source);
  using RemapFunction = std::function<void(Component& clone, const HandleRemap& remap)>;

  struct Info {
    std::string typeName;  // readable C++ name, for messages
    CopyFunction copy = nullptr;
    RemapFunction remap;
  };

  // Records T's copy function (idempotent; AddComponent calls it).
  template <class T>
  static void EnsureRegistered() {
    static const bool registered = [] {
      CopyFunction copy = nullptr;
      if constexpr (std::is_copy_constructible_v<T>) {
        copy = [](const Component& source) -> std::unique_ptr<Component> {
          return std::make_unique<T>(static_cast<const T&>(source));
        };
      }
      Record(typeid(T), typeid(T).name(), copy);
      return true;
    }();
    (void)registered;
  }

  // The handle remap of one component type (replaces an earlier one).
  static void SetRemap(std::type_index type, RemapFunction remap);
  template <class T>
  static void SetRemap(std::function<void(T& clone, const HandleRemap& remap)> remap) {
    EnsureRegistered<T>();
    SetRemap(typeid(T), [remap = std::move(remap)](Component& clone, const HandleRemap& map) {
      remap(static_cast<T&>(clone), map);
    });
  }

  // nullptr for a type never added through AddComponent.
  static const Info* Find(std::type_index type);

 private:
  static void Record(std::type_index type, const char* mangledName, CopyFunction copy);
};
