// The component types that scene files and templates may name, with their
// serialized fields (declared once per type with SCINDRA_FIELDS).
//
// Registering a type (once, at start-up, before loading scenes):
//   ComponentRegistry::Register<Hook>();            // named "Hook"
//   ComponentRegistry::Register<Rigidbody>("Rigidbody");  // a type without fields
// gives the loader a way to add the component, read each field from JSON (and
// check it before anything is created), write it for the debug dump, and it
// installs the handle remap that Instantiate runs on clones (ComponentTypes),
// so that references into a cloned tree point at the clone.
//
// Registration is process-wide and idempotent per type; two types under one
// name is a std::logic_error. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/scene/BindableMethod.h"
#include "engine/scene/FieldCodec.h"

struct SerializedField {
  std::string name;
  // Reads into a scratch value of the field's type (the checking pass).
  std::function<void(const Scindra::Serialization::Json&, Scindra::Serialization::ReadContext&)> check;
  // Reads into the live component.
  std::function<void(Component&, const Scindra::Serialization::Json&, Scindra::Serialization::ReadContext&)>
      read;
  std::function<Scindra::Serialization::Json(const Component&, Scindra::Serialization::WriteContext&)> write;
};

struct ComponentTypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  bool isBehaviour = false;  // has an "enabled" flag
  std::function<Handle<Component>(GameObject&)> add;
  // Throws a T* (null): lets a reference field of type U* ask "is a T a U?"
  // before any instance exists.
  void (*throwPointer)() = nullptr;
  std::vector<SerializedField> fields;
  // Checks of the fields' values together (a count within its bound, say),
  // run in the checking pass before anything is created; throws FieldError
  // with the field's name as its path. Set when T has
  // `static void CheckFieldValues(const Json& fields)`.
  std::function<void(const Scindra::Serialization::Json& fields)> checkValues;
  // The methods scene files may bind UI events to (SCINDRA_METHODS).
  std::vector<BindableMethod> methods;

  const SerializedField* FindField(std::string_view fieldName) const;
  const BindableMethod* FindMethod(std::string_view methodName) const;
};

class ComponentRegistry {
 public:
  template <class T>
  static const ComponentTypeInfo& Register(std::string name = {});

  // nullptr when no type has that name.
  static const ComponentTypeInfo* Find(std::string_view name);
  // The bindable method `method` of the type named `type`; nullptr with the
  // reason in `problem` when there is none.
  static const BindableMethod* FindMethod(std::string_view type, std::string_view method,
                                          std::string& problem);
  static const ComponentTypeInfo* Find(std::type_index type);
  // The registered type of a live component (exact type), or nullptr.
  static const ComponentTypeInfo* Of(const Component& component);
  // Registered names, sorted (for messages).
  static std::vector<std::string> Names();

  // The component's serialized fields as a JSON object in declaration order,
  // plus "enabled" for behaviours; null for an unregistered type.
  static Scindra::Serialization::Json Dump(const Component& component,
                                           Scindra::Serialization::WriteContext& ctx);
  static Scindra::Serialization::Json Dump(const Component& component);

 private:
  static const ComponentTypeInfo& Add(ComponentTypeInfo info);

  template <class T>
  struct MethodCollector;

  template <class T>
  struct FieldCollector {
    std::vector<SerializedField>& fields;
    std::vector<std::function<void(T&, const HandleRemap&)>>& remaps;
    template <class C, class F>
    void operator()(std::string_view fieldName, F C::*member) {
      using namespace Scindra::Serialization;
      SerializedField field;
      field.name = std::string(fieldName);
      field.check = [](const Json& j, ReadContext& ctx) {
        F scratch{};
        ReadValue(j, scratch, ctx);
      };
      field.read = [member](Component& c, const Json& j, ReadContext& ctx) {
        F value{};
        ReadValue(j, value, ctx);
        static_cast<C&>(static_cast<T&>(c)).*member = std::move(value);
      };
      field.write = [member](const Component& c, WriteContext& ctx) {
        return WriteValue(static_cast<const C&>(static_cast<const T&>(c)).*member, ctx);
      };
      fields.push_back(std::move(field));
      if constexpr (CanHoldHandle<F>()) {
        remaps.push_back([member](T& clone, const HandleRemap& remap) {
          RemapValue(static_cast<C&>(clone).*member, remap);
        });
      }
    }
  };
};

template <class T>
struct ComponentRegistry::MethodCollector {
  std::vector<BindableMethod>& methods;

  template <class C, class R>
  void operator()(std::string_view methodName, R (C::*method)()) {
    Add(methodName, [method](Component& c) { (static_cast<C&>(static_cast<T&>(c)).*method)(); });
  }
  template <class C, class R>
  void operator()(std::string_view methodName, R (C::*method)() const) {
    Add(methodName, [method](Component& c) { (static_cast<const C&>(static_cast<T&>(c)).*method)(); });
  }
  template <class C, class R, class A>
  void operator()(std::string_view methodName, R (C::*method)(A)) {
    static_assert(
        std::is_lvalue_reference_v<A>,
        "a bindable method takes no argument or a reference to the event's data (BaseEventData& or derived)");
    using Data = std::remove_cvref_t<A>;
    static_assert(
        std::is_base_of_v<BaseEventData, Data>,
        "a bindable method's argument is the event's data: BaseEventData& or a class derived from it "
        "(include its header where the type is registered)");
    BindableMethod m;
    m.name = std::string(methodName);
    m.argumentType = Scindra::Serialization::ReadableTypeName(typeid(Data));
    m.withEventData = [method, name = m.name](Component& c, BaseEventData& data) {
      if constexpr (std::is_same_v<Data, BaseEventData>) {
        (static_cast<C&>(static_cast<T&>(c)).*method)(data);
      } else {
        auto* typed = dynamic_cast<Data*>(&data);
        if (typed == nullptr) {
          Debug::LogError("bound method " + Scindra::Serialization::ReadableTypeName(typeid(T)) + "." + name +
                          " takes " + Scindra::Serialization::ReadableTypeName(typeid(Data)) +
                          " and was raised with other event data: not called");
          return;
        }
        (static_cast<C&>(static_cast<T&>(c)).*method)(*typed);
      }
    };
    methods.push_back(std::move(m));
  }

 private:
  void Add(std::string_view methodName, std::function<void(Component&)> call) {
    BindableMethod m;
    m.name = std::string(methodName);
    m.noArgument = std::move(call);
    methods.push_back(std::move(m));
  }
};

template <class T>
const ComponentTypeInfo& ComponentRegistry::Register(std::string name) {
  static_assert(std::is_base_of_v<Component, T>,
                "ComponentRegistry::Register<T>: T must derive from Component");
  static_assert(!std::is_same_v<T, Transform>, "the Transform is written in an object's \"transform\" block");
  if (const ComponentTypeInfo* known = Find(std::type_index(typeid(T)))) return *known;
  ComponentTypeInfo info;
  if (name.empty()) {
    if constexpr (Scindra::Serialization::HasSerializedFields<T>) {
      name = std::string(T::kSerializedTypeName);
    } else {
      name = Scindra::Serialization::ReadableTypeName(typeid(T));
    }
  }
  info.name = std::move(name);
  info.type = typeid(T);
  info.isBehaviour = std::is_base_of_v<Behaviour, T>;
  info.add = [](GameObject& object) -> Handle<Component> { return object.AddComponent<T>(); };
  info.throwPointer = [] { throw static_cast<T*>(nullptr); };
  if constexpr (requires(const Scindra::Serialization::Json& j) { T::CheckFieldValues(j); }) {
    info.checkValues = [](const Scindra::Serialization::Json& j) { T::CheckFieldValues(j); };
  }
  if constexpr (Scindra::Serialization::HasSerializedFields<T>) {
    std::vector<std::function<void(T&, const HandleRemap&)>> remaps;
    FieldCollector<T> collector{info.fields, remaps};
    T::VisitSerializedFields(collector);
    if (!remaps.empty()) {
      ComponentTypes::SetRemap<T>([remaps = std::move(remaps)](T& clone, const HandleRemap& remap) {
        for (const auto& r : remaps) r(clone, remap);
      });
    }
  }
  if constexpr (Scindra::Serialization::HasBindableMethods<T>) {
    MethodCollector<T> collector{info.methods};
    T::VisitBindableMethods(collector);
  }
  return Add(std::move(info));
}
