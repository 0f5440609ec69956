// Handles: the only way to refer to an engine object (a GameObject or a
// Component) from anywhere else. A handle is a small value (slot index and
// generation) into one process-wide slot map. Slot 0 is never used, so a
// default handle is null; every reuse of a slot bumps its generation, so a
// handle to a destroyed object reads as empty instead of dangling.
//
// IsValid() / operator bool / Get() never assert or throw; operator-> and
// operator* throw std::logic_error when the handle is empty, so a stale
// reference is a clear error, never undefined behaviour.
//
// Main thread only (the slot map has no lock; worker threads see snapshots).
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

class Object;

// Identity of one engine object; {0, 0} is null.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;

  constexpr bool IsNull() const { return index == 0; }
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr auto operator<=>(const ObjectId&) const = default;
};

namespace engine_detail {

struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// The slot map. Index 0 is the null slot and is never handed out.
std::vector<ObjectSlot>& ObjectSlots();

inline Object* LookupObject(ObjectId id) {
  const std::vector<ObjectSlot>& slots = ObjectSlots();
  if (id.index == 0 || id.index >= slots.size()) return nullptr;
  const ObjectSlot& slot = slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

// Throws std::logic_error naming the handle's type ("Handle<Transform> is
// empty: the object was destroyed or never set").
[[noreturn]] void ThrowEmptyHandle(const char* mangledTypeName);

// Readable C++ type name for messages.
std::string DemangledTypeName(const char* mangledTypeName);

}  // namespace engine_detail

template <class T>
class Handle {
 public:
  constexpr Handle() = default;
  constexpr Handle(std::nullptr_t) {}
  // From a live object (nullptr gives the null handle). T may be incomplete
  // where the handle is only stored; it must be complete where it is made
  // from a pointer or dereferenced.
  Handle(T* object) {
    if (object != nullptr) id_ = object->objectId();
  }
  // Upcast: a Handle<Derived> converts to a Handle<Base> implicitly.
  template <class U>
  requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Handle(const Handle<U>& other)
      : id_(other.id()) {}

  // For the engine and serializers: a handle from a raw id. The caller
  // guarantees the id names a T (or is null / stale).
  static Handle FromId(ObjectId id) {
    Handle h;
    h.id_ = id;
    return h;
  }

  bool IsValid() const { return engine_detail::LookupObject(id_) != nullptr; }
  explicit operator bool() const { return IsValid(); }

  // The object, or nullptr when the handle is empty. Never throws.
  T* Get() const { return static_cast<T*>(engine_detail::LookupObject(id_)); }

  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }

  ObjectId id() const { return id_; }
  void Reset() { id_ = {}; }

  // Equal when they name the same object (two handles to one destroyed
  // object stay equal to each other). Comparing with nullptr asks "absent?".
  bool operator==(const Handle& other) const { return id_ == other.id_; }
  auto operator<=>(const Handle& other) const { return id_ <=> other.id_; }
  bool operator==(std::nullptr_t) const { return !IsValid(); }

 private:
  T* Checked() const {
    T* object = Get();
    if (object == nullptr) engine_detail::ThrowEmptyHandle(typeid(T).name());
    return object;
  }

  ObjectId id_{};
};

// Downcast (or cross-cast) a handle: empty when the object is gone or is not a T.
template <class T, class U>
Handle<T> HandleCast(const Handle<U>& handle) {
  U* object = handle.Get();
  return Handle<T>(object != nullptr ? dynamic_cast<T*>(object) : nullptr);
}

// Handles of different types compare by identity.
template <class T, class U>
requires(!std::is_same_v<T, U>) bool operator==(const Handle<T>& a, const Handle<U>& b) {
  return a.id() == b.id();
}

template <class T>
struct std::hash<Handle<T>> {
  size_t operator()(const Handle<T>& h) const noexcept {
    return std::hash<uint64_t>{}((uint64_t{h.id().generation} << 32) | h.id().index);
  }
};

template <>
struct std::hash<ObjectId> {
  size_t operator()(const ObjectId& id) const noexcept {
    return std::hash<uint64_t>{}((uint64_t{id.generation} << 32) | id.index);
  }
};
