// Declaring the serialized fields of a component or a plain record, once.
//
// Depends on nothing, so every module (engine components, game code) can declare
// its fields without linking what reads them. The declaration is a member
// function template that hands each field's name and member pointer to a visitor:
// the field walk that reads and writes JSON for scene files and for records
// (engine/serialization/FieldWalk.h), the template cloner's handle remap and the
// component registry (engine/scene/ComponentRegistry.h).
//
//   class Hook : public Script {
//    public:
//     float speed = 1.0f;
//     Handle<Transform> hookTransform;
//    private:
//     bool isHooked = false;  // not serialized: not named below
//     SCINDRA_FIELDS(Hook, speed, hookTransform)
//   };
//
// A field's name in files is the member's name less a trailing "_" (a private
// `mass_` is "mass"; a leading "_" stays). The macro may stand anywhere in the
// class and can name private members; the lines after it are public (put it
// last, or re-state the access after it). A plain record (a struct held in a
// field) declares its fields the same way. A class that adds fields to its
// base's uses SCINDRA_FIELDS_DERIVED(Class, Base, fields...): the base's come first.
//
// Methods that scene files may bind UI events to (a button's onClick, an event
// trigger's entries) are named once the same way, with SCINDRA_METHODS (a
// derived class adds to its base's with SCINDRA_METHODS_DERIVED):
//
//   class TapController : public Script {
//    public:
//     void Tap();
//     void OnTouch(PointerEventData& data);  // gets the pointer event's data
//     SCINDRA_METHODS(TapController, Tap, OnTouch)
//   };
//
// A bindable method is public, not overloaded, returns nothing (or a value that
// is dropped) and takes no argument or one reference to the event's data
// (BaseEventData& or a derived class; that class must be complete where the
// type is registered).
//
// Enumerations are read and written by member name. Declare the names next to
// the enumeration, at namespace scope with SCINDRA_ENUM_NAMES or inside the
// class that owns a nested enumeration with SCINDRA_NESTED_ENUM_NAMES:
//
//   enum class StageState { STAY = 0, PLAY = 1, CLEAR = 2, FAILED = 3 };
//   SCINDRA_NESTED_ENUM_NAMES(StageState, STAY, PLAY, CLEAR, FAILED)
#pragma once

#include <array>
#include <string_view>
#include <type_traits>
#include <utility>

// A preprocessor for-each over up to 256 arguments (C++20 __VA_OPT__).
#define SCINDRA_PP_PARENS ()
#define SCINDRA_PP_EXPAND(...) \
  SCINDRA_PP_EXPAND4(SCINDRA_PP_EXPAND4(SCINDRA_PP_EXPAND4(SCINDRA_PP_EXPAND4(__VA_ARGS__))))
#define SCINDRA_PP_EXPAND4(...) \
  SCINDRA_PP_EXPAND3(SCINDRA_PP_EXPAND3(SCINDRA_PP_EXPAND3(SCINDRA_PP_EXPAND3(__VA_ARGS__))))
#define SCINDRA_PP_EXPAND3(...) \
  SCINDRA_PP_EXPAND2(SCINDRA_PP_EXPAND2(SCINDRA_PP_EXPAND2(SCINDRA_PP_EXPAND2(__VA_ARGS__))))
#define SCINDRA_PP_EXPAND2(...) \
  SCINDRA_PP_EXPAND1(SCINDRA_PP_EXPAND1(SCINDRA_PP_EXPAND1(SCINDRA_PP_EXPAND1(__VA_ARGS__))))
#define SCINDRA_PP_EXPAND1(...) __VA_ARGS__
#define SCINDRA_PP_FOR_EACH(macro, ctx, ...) \
  __VA_OPT__(SCINDRA_PP_EXPAND(SCINDRA_PP_FOR_EACH_HELPER(macro, ctx, __VA_ARGS__)))
#define SCINDRA_PP_FOR_EACH_HELPER(macro, ctx, a1, ...) \
  macro(ctx, a1) __VA_OPT__(SCINDRA_PP_FOR_EACH_AGAIN SCINDRA_PP_PARENS(macro, ctx, __VA_ARGS__))
#define SCINDRA_PP_FOR_EACH_AGAIN() SCINDRA_PP_FOR_EACH_HELPER

#define SCINDRA_PP_VISIT_FIELD(Class, field) \
  visitor(::Scindra::Serialization::SerializedName(#field), &Class::field);
#define SCINDRA_PP_VISIT_METHOD(Class, method) visitor(std::string_view(#method), &Class::method);
#define SCINDRA_PP_ENUM_ENTRY(Enum, member) std::pair<std::string_view, Enum>{#member, Enum::member},

// Declares the serialized fields of `Class` in the order given (the order of the
// debug dump). Also names the type for scene files: "Class".
#define SCINDRA_FIELDS(Class, ...)                                  \
 public:                                                            \
  static constexpr std::string_view kSerializedTypeName = #Class;   \
  template <class ScindraVisitor>                                   \
  static void VisitSerializedFields(ScindraVisitor& visitor) {      \
    (void)visitor;                                                  \
    SCINDRA_PP_FOR_EACH(SCINDRA_PP_VISIT_FIELD, Class, __VA_ARGS__) \
  }

// As SCINDRA_FIELDS, with the fields of `Base` (declared with SCINDRA_FIELDS) first.
#define SCINDRA_FIELDS_DERIVED(Class, Base, ...)                    \
 public:                                                            \
  static constexpr std::string_view kSerializedTypeName = #Class;   \
  template <class ScindraVisitor>                                   \
  static void VisitSerializedFields(ScindraVisitor& visitor) {      \
    Base::VisitSerializedFields(visitor);                           \
    SCINDRA_PP_FOR_EACH(SCINDRA_PP_VISIT_FIELD, Class, __VA_ARGS__) \
  }

// Names the methods of `Class` that scene files may bind UI events to.
#define SCINDRA_METHODS(Class, ...)                                  \
 public:                                                             \
  static constexpr bool kHasBindableMethods = true;                  \
  template <class ScindraVisitor>                                    \
  static void VisitBindableMethods(ScindraVisitor& visitor) {        \
    (void)visitor;                                                   \
    SCINDRA_PP_FOR_EACH(SCINDRA_PP_VISIT_METHOD, Class, __VA_ARGS__) \
  }

// As SCINDRA_METHODS, with the methods of `Base` (declared with SCINDRA_METHODS) first.
#define SCINDRA_METHODS_DERIVED(Class, Base, ...)                    \
 public:                                                             \
  static constexpr bool kHasBindableMethods = true;                  \
  template <class ScindraVisitor>                                    \
  static void VisitBindableMethods(ScindraVisitor& visitor) {        \
    Base::VisitBindableMethods(visitor);                             \
    SCINDRA_PP_FOR_EACH(SCINDRA_PP_VISIT_METHOD, Class, __VA_ARGS__) \
  }

// Member names of an enumeration at namespace scope (found by argument-dependent
// lookup, so use it in the enumeration's own namespace).
#define SCINDRA_ENUM_NAMES(Enum, ...)                                                 \
  constexpr auto ScindraEnumNames(Enum) {                                             \
    return std::array{SCINDRA_PP_FOR_EACH(SCINDRA_PP_ENUM_ENTRY, Enum, __VA_ARGS__)}; \
  }

// Marks an enumeration at namespace scope (with SCINDRA_ENUM_NAMES) as a set of
// flags: files may give one member name or a list of names that are combined
// (["FreezePositionZ", "FreezeRotation"]); a value that is no single member is
// written as such a list.
#define SCINDRA_ENUM_FLAGS(Enum) \
  constexpr bool ScindraEnumIsFlags(Enum) { return true; }

// Member names of an enumeration nested in a class; use it inside that class.
#define SCINDRA_NESTED_ENUM_NAMES(Enum, ...)                                          \
  friend constexpr auto ScindraEnumNames(Enum) {                                      \
    return std::array{SCINDRA_PP_FOR_EACH(SCINDRA_PP_ENUM_ENTRY, Enum, __VA_ARGS__)}; \
  }

namespace Scindra::Serialization {

// The name a field has in files: the member's name without a trailing "_"
// (the mark of a private member: `mass_` is "mass"); leading underscores stay
// ("_autoDestroyTarget").
constexpr std::string_view SerializedName(std::string_view member) {
  return member.size() > 1 && member.back() == '_' ? member.substr(0, member.size() - 1) : member;
}

template <class T>
concept HasSerializedFields = requires {
  T::kSerializedTypeName;
};

template <class T>
concept HasBindableMethods = requires {
  T::kHasBindableMethods;
};

template <class E>
concept HasEnumNames = std::is_enum_v<E> && requires(E e) {
  ScindraEnumNames(e);
};

template <class E>
concept HasEnumFlags = HasEnumNames<E> && requires(E e) {
  ScindraEnumIsFlags(e);
};

}  // namespace Scindra::Serialization
