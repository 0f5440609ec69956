// Reading, writing and walking one serialized field value, by its C++ type.
//
// Value kinds: bool, integers (range-checked), float/double (finite), std::string,
// enumerations by member name (SCINDRA_ENUM_NAMES), Vector2, Vector3, Vector4,
// Quaternion (Euler degrees [x, y, z] or [x, y, z, w]), Color ([r, g, b(, a)],
// {"r":..} or "#RRGGBB(AA)"), std::vector of any kind, std::optional of any kind
// (null = empty), plain records with SCINDRA_FIELDS (a JSON object; absent members
// keep their defaults, unknown members are errors), assets held by
// std::shared_ptr (a resource path resolved through the AssetResolver, null =
// none), references to scene objects (ReadHandle below) and UI events whose
// calls are bound to component methods (BindableEvent below).
//
// Errors are thrown as FieldError with the path inside the value ("[2].speed");
// the scene loader adds the file, the object and the field name.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/scene/AssetResolver.h"
#include "engine/scene/BindableMethod.h"

namespace Scindra::Serialization {

// Ordered, so that the dump keeps declaration order and files keep their order.
using Json = nlohmann::ordered_json;

// A bad value: `path` leads from the field to the faulty part ("", "[3]", ".x").
struct FieldError {
  std::string path;
  std::string problem;
};

// What a JSON value is, for messages ("expected a number, got a string").
std::string JsonKindName(const Json& j);
[[noreturn]] void ThrowExpected(const char* expected, const Json& got);

template <class T>
struct IsStdVector : std::false_type {};
template <class T, class A>
struct IsStdVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsStdOptional : std::false_type {};
template <class T>
struct IsStdOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {};

class ReadContext;
class WriteContext;
struct ReferenceQuery;

// An event with scene-bound calls (UIEvent, engine/ui/UIEvent.h): in files an
// array of {"object": id, "type": "ComponentType", "method": "Name"}.
template <class T>
concept BindableEvent = requires(T& event) {
  typename T::BoundCall;
  typename T::BoundInvoker;
  event.boundCalls();
};

// The bindable method `method` of the registered type `type`
// (ComponentRegistry::FindMethod); nullptr with the reason in `problem`.
const BindableMethod* FindBindableMethod(std::string_view type, std::string_view method,
                                         std::string& problem);

// Reads a reference: null, an object id of the file, {"object": id},
// {"object": id, "type": "ComponentType"} or {"template": "Resource/Path"}.
// Fills the query's ids and names; kind and matchers are set by the caller.
void ReadReferenceJson(const Json& j, ReferenceQuery& query);

// Reads `j` into `out`; on error throws FieldError and leaves `out` unspecified
// (the loader reads into fresh objects that are thrown away on failure).
template <class T>
void ReadValue(const Json& j, T& out, ReadContext& ctx);
// Writes `value` for the debug dump and the trace.
template <class T>
Json WriteValue(const T& value, WriteContext& ctx);

// One reference to resolve: an object of the file (by its id) or an object
// template (by resource path), taken as the object itself, its Transform or one
// of its components.
struct ReferenceQuery {
  enum class Kind { GameObject, Transform, Component };
  Kind kind = Kind::GameObject;
  std::int64_t fileId = 0;      // 0 when templatePath is set
  std::string templatePath;     // "{"template": path}"
  std::string componentType;    // registered type name as written; may be empty
  const char* wantedType = "";  // the field's C++ type, readable, for messages
  // Whether a live component is the field's type (dynamic_cast).
  bool (*matches)(const Component& component) = nullptr;
  // Whether a registered type is the field's type without an instance: calls
  // the type's pointer thrower and catches the field's pointer type.
  bool (*matchesType)(void (*throwPointer)()) = nullptr;
};

// The services a read needs beyond the JSON itself: assets and references.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // The object id the reference names (null in the checking pass, where it
  // is only checked). Throws FieldError when it does not resolve.
  virtual ObjectId ResolveReference(const ReferenceQuery& query) = 0;
  // Throws FieldError when the asset cannot be had. Null JSON never gets here.
  virtual std::shared_ptr<void> ResolveAsset(const void* kindKey, const std::string& path) = 0;
  // True in the checking pass before anything is created: references are
  // checked against the file but not yet turned into handles.
  virtual bool Checking() const = 0;
};

class WriteContext {
 public:
  virtual ~WriteContext() = default;
  // How a reference is written in the dump (default: the object's name and
  // component type, or null when it is empty or destroyed).
  virtual Json Reference(ObjectId id);
  // The resource path of a loaded asset, or empty when unknown.
  virtual std::string AssetPath(const void* asset) = 0;
};

// ---------------------------------------------------------------------------

inline float ReadFloatComponent(const Json& j, const char* what) {
  if (!j.is_number()) ThrowExpected(what, j);
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
    throw FieldError{"", std::string("number out of the range of a 32-bit float")};
  }
  return static_cast<float>(d);
}

// Reads n floats from an array of exactly n numbers or from an object with the
// given member names (every member required).
template <std::size_t N>
void ReadFloats(const Json& j, float* out, const char* const (&names)[N], const char* expected) {
  if (j.is_array()) {
    if (j.size() != N) {
      throw FieldError{"", std::string("expected ") + expected + ", got an array of " +
                               std::to_string(j.size()) + " numbers"};
    }
    for (std::size_t i = 0; i < N; ++i) {
      try {
        out[i] = ReadFloatComponent(j[i], "a number");
      } catch (FieldError& e) {
        e.path = "[" + std::to_string(i) + "]" + e.path;
        throw;
      }
    }
    return;
  }
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* n : names) known = known || it.key() == n;
      if (!known) throw FieldError{"." + it.key(), "unknown member"};
    }
    for (std::size_t i = 0; i < N; ++i) {
      const auto it = j.find(names[i]);
      if (it == j.end()) throw FieldError{std::string(".") + names[i], "missing"};
      try {
        out[i] = ReadFloatComponent(*it, "a number");
      } catch (FieldError& e) {
        e.path = std::string(".") + names[i] + e.path;
        throw;
      }
    }
    return;
  }
  ThrowExpected(expected, j);
}

Quaternion ReadQuaternion(const Json& j);
Color ReadColor(const Json& j);

template <class E>
E ReadEnumMember(const Json& j) {
  if (!j.is_string()) ThrowExpected("the name of an enumeration member", j);
  const std::string name = j.get<std::string>();
  std::string known;
  for (const auto& [memberName, value] : ScindraEnumNames(E{})) {
    if (memberName == name) return value;
    known += (known.empty() ? "" : ", ") + std::string(memberName);
  }
  throw FieldError{"", "\"" + name + "\" is not a member (members: " + known + ")"};
}

template <class E>
void ReadEnum(const Json& j, E& out) {
  if constexpr (HasEnumFlags<E>) {
    if (j.is_array()) {
      using U = std::underlying_type_t<E>;
      U bits = 0;
      for (std::size_t i = 0; i < j.size(); ++i) {
        try {
          bits |= static_cast<U>(ReadEnumMember<E>(j[i]));
        } catch (FieldError& e) {
          e.path = "[" + std::to_string(i) + "]" + e.path;
          throw;
        }
      }
      out = static_cast<E>(bits);
      return;
    }
    if (!j.is_string()) ThrowExpected("a member name or a list of member names", j);
  }
  out = ReadEnumMember<E>(j);
}

template <class E>
Json WriteEnum(E value) {
  for (const auto& [memberName, member] : ScindraEnumNames(E{})) {
    if (member == value) return std::string(memberName);
  }
  if constexpr (HasEnumFlags<E>) {
    // A combination: the widest members first (FreezeRotation before its
    // three axes), listed in declaration order.
    using U = std::underlying_type_t<E>;
    const auto names = ScindraEnumNames(E{});
    std::vector<std::size_t> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto bitCount = [](U v) {
      int n = 0;
      for (auto u = static_cast<std::make_unsigned_t<U>>(v); u != 0; u &= u - 1) ++n;
      return n;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return bitCount(static_cast<U>(names[a].second)) > bitCount(static_cast<U>(names[b].second));
    });
    U left = static_cast<U>(value);
    std::vector<bool> chosen(names.size(), false);
    for (const std::size_t i : order) {
      const U bits = static_cast<U>(names[i].second);
      if (bits != 0 && (bits & left) == bits) {
        chosen[i] = true;
        left &= ~bits;
      }
    }
    if (left == 0) {
      Json list = Json::array();
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (chosen[i]) list.push_back(std::string(names[i].first));
      }
      return list;
    }
  }
  return static_cast<long long>(value);  // not made of named members: its number
}

std::string ReadableTypeName(const std::type_info& type);

template <class T>
void ReadHandle(const Json& j, Handle<T>& out, ReadContext& ctx) {
  if (j.is_null()) {
    out = Handle<T>();
    return;
  }
  ReferenceQuery query;
  ReadReferenceJson(j, query);
  if constexpr (std::is_same_v<T, GameObject>) {
    query.kind = ReferenceQuery::Kind::GameObject;
    if (!query.componentType.empty())
      throw FieldError{".type", "a GameObject reference names no component type"};
    query.wantedType = "GameObject";
  } else if constexpr (std::is_same_v<T, Transform>) {
    query.kind = ReferenceQuery::Kind::Transform;
    query.wantedType = "Transform";
    if (!query.componentType.empty() && query.componentType != "Transform") {
      throw FieldError{".type", "a Transform reference names the object only, not a " + query.componentType};
    }
  } else {
    static_assert(std::is_base_of_v<Component, T>,
                  "a handle field must name a GameObject or a Component type");
    query.kind = ReferenceQuery::Kind::Component;
    static const std::string name = ReadableTypeName(typeid(T));
    query.wantedType = name.c_str();
    query.matches = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    query.matchesType = [](void (*throwPointer)()) {
      try {
        throwPointer();
      } catch (T*) {
        return true;
      } catch (...) {
        return false;
      }
      return false;
    };
  }
  out = Handle<T>::FromId(ctx.ResolveReference(query));
}

// The call of a bound method from an event that passes `Args...`: a method
// without argument ignores them; one that takes the event's data gets it.
template <class Invoker>
struct BoundInvokerFor;
template <class... Args>
struct BoundInvokerFor<std::function<void(Component&, Args...)>> {
  using Invoker = std::function<void(Component&, Args...)>;
  static constexpr bool kPassesEventData =
      sizeof...(Args) == 1 && (std::is_same_v<Args, BaseEventData&> && ...);
  // Empty when the method cannot take this event's arguments.
  static Invoker Make(const BindableMethod& method) {
    if (method.noArgument) {
      return [call = method.noArgument](Component& c, Args...) { call(c); };
    }
    if constexpr (kPassesEventData) {
      if (method.withEventData) return method.withEventData;
    }
    return {};
  }
};

// Reads the bound calls of an event: a JSON array of
// {"object": id, "type": "ComponentType", "method": "Name"}. The target is a
// component of that type on that object of the same file.
template <class E>
void ReadBoundCalls(const Json& j, E& out, ReadContext& ctx) {
  if (!j.is_array()) ThrowExpected("an array of calls [{\"object\": id, \"type\": T, \"method\": M}]", j);
  std::vector<typename E::BoundCall> calls;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string at = "[" + std::to_string(i) + "]";
    const Json& item = j[i];
    if (!item.is_object()) {
      throw FieldError{
          at, "expected a call {\"object\": id, \"type\": T, \"method\": M}, got " + JsonKindName(item)};
    }
    for (auto it = item.begin(); it != item.end(); ++it) {
      if (it.key() != "object" && it.key() != "type" && it.key() != "method") {
        throw FieldError{at + "." + it.key(), "unknown member of a call (members: object, type, method)"};
      }
    }
    for (const char* member : {"object", "type", "method"}) {
      if (!item.contains(member)) throw FieldError{at + "." + member, "missing"};
    }
    const Json& method = item["method"];
    if (!method.is_string() || method.get<std::string>().empty()) {
      throw FieldError{at + ".method", "expected a method name, got " + method.dump()};
    }
    ReferenceQuery query;
    try {
      Json reference{{"object", item["object"]}, {"type", item["type"]}};
      ReadReferenceJson(reference, query);
    } catch (FieldError& e) {
      e.path = at + e.path;
      throw;
    }
    query.kind = ReferenceQuery::Kind::Component;
    query.wantedType = "Component";
    query.matches = [](const Component&) { return true; };
    query.matchesType = [](void (*)()) { return true; };
    std::string problem;
    const BindableMethod* found = FindBindableMethod(query.componentType, method.get<std::string>(), problem);
    if (found == nullptr) throw FieldError{at + ".method", problem};
    typename E::BoundInvoker invoke = BoundInvokerFor<typename E::BoundInvoker>::Make(*found);
    if (!invoke) {
      throw FieldError{at + ".method", query.componentType + "." + found->name + " takes " +
                                           found->argumentType + "&, which this event does not pass"};
    }
    ObjectId target;
    try {
      target = ctx.ResolveReference(query);
    } catch (FieldError& e) {
      e.path = at + e.path;
      throw;
    }
    typename E::BoundCall call;
    call.target = Handle<Component>::FromId(target);
    call.type = query.componentType;
    call.method = found->name;
    call.call = std::move(invoke);
    calls.push_back(std::move(call));
  }
  out.boundCalls() = std::move(calls);
}

// Rewrites every handle inside a value that points into a cloned tree.
template <class T>
void RemapValue(T& value, const HandleRemap& remap);

template <class R>
struct RecordRemapper {
  R& record;
  const HandleRemap& remap;
  template <class C, class F>
  void operator()(std::string_view, F C::*member) {
    RemapValue(static_cast<C&>(record).*member, remap);
  }
};

template <class T>
void RemapValue(T& value, const HandleRemap& remap) {
  if constexpr (IsHandle<T>::value) {
    remap.Apply(value);
  } else if constexpr (BindableEvent<T>) {
    for (auto& call : value.boundCalls()) remap.Apply(call.target);
  } else if constexpr (IsStdVector<T>::value) {
    if constexpr (!std::is_same_v<T, std::vector<bool>>) {
      for (auto& item : value) RemapValue(item, remap);
    }
  } else if constexpr (IsStdOptional<T>::value) {
    if (value) RemapValue(*value, remap);
  } else if constexpr (HasSerializedFields<T>) {
    RecordRemapper<T> remapper{value, remap};
    T::VisitSerializedFields(remapper);
  }
}

// Whether a value can hold a handle at all (fields without one need no remap).
template <class T>
constexpr bool CanHoldHandle() {
  if constexpr (IsHandle<T>::value || BindableEvent<T>) {
    return true;
  } else if constexpr (IsStdVector<T>::value || IsStdOptional<T>::value) {
    return CanHoldHandle<typename T::value_type>();
  } else if constexpr (HasSerializedFields<T>) {
    return true;  // conservatively: records are walked
  } else {
    return false;
  }
}

// Reads the members of a record (SCINDRA_FIELDS) from a JSON object.
template <class R>
struct RecordReader {
  const Json& object;
  R& record;
  ReadContext& ctx;
  template <class C, class F>
  void operator()(std::string_view name, F C::*member) {
    const auto it = object.find(std::string(name));
    if (it == object.end()) return;
    try {
      ReadValue(*it, static_cast<C&>(record).*member, ctx);
    } catch (FieldError& e) {
      e.path = "." + std::string(name) + e.path;
      throw;
    }
  }
};

template <class R>
struct RecordNameCheck {
  std::string_view key;
  bool found = false;
  template <class C, class F>
  void operator()(std::string_view name, F C::*) {
    found = found || name == key;
  }
};

template <class R>
struct RecordWriter {
  const R& record;
  WriteContext& ctx;
  Json& out;
  template <class C, class F>
  void operator()(std::string_view name, F C::*member) {
    out[std::string(name)] = WriteValue(static_cast<const C&>(record).*member, ctx);
  }
};

template <class T>
void ReadValue(const Json& j, T& out, ReadContext& ctx) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) ThrowExpected("true or false", j);
    out = j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer()) {
      if (j.is_number_float()) throw FieldError{"", "expected a whole number, got " + j.dump()};
      ThrowExpected("a whole number", j);
    }
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
        throw FieldError{"", std::to_string(v) + " is out of range for this field"};
      }
      out = static_cast<T>(v);
    } else {
      const auto v = j.get<std::int64_t>();
      if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          (v > 0 &&
           static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
        throw FieldError{"", std::to_string(v) + " is out of range for this field"};
      }
      out = static_cast<T>(v);
    }
  } else if constexpr (std::is_same_v<T, float>) {
    out = ReadFloatComponent(j, "a number");
  } else if constexpr (std::is_same_v<T, double>) {
    if (!j.is_number()) ThrowExpected("a number", j);
    out = j.get<double>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) ThrowExpected("a string", j);
    out = j.get<std::string>();
  } else if constexpr (HasEnumNames<T>) {
    ReadEnum(j, out);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    static const char* const names[] = {"x", "y"};
    ReadFloats(j, &out.x, names, "[x, y]");
  } else if constexpr (std::is_same_v<T, Vector3>) {
    static const char* const names[] = {"x", "y", "z"};
    float v[3];
    ReadFloats(j, v, names, "[x, y, z]");
    out = Vector3(v[0], v[1], v[2]);
  } else if constexpr (std::is_same_v<T, Vector4>) {
    static const char* const names[] = {"x", "y", "z", "w"};
    float v[4];
    ReadFloats(j, v, names, "[x, y, z, w]");
    out = Vector4(v[0], v[1], v[2], v[3]);
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    out = ReadQuaternion(j);
  } else if constexpr (std::is_same_v<T, Color>) {
    out = ReadColor(j);
  } else if constexpr (IsStdVector<T>::value) {
    if (!j.is_array()) ThrowExpected("an array", j);
    T items(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        typename T::value_type item{};
        ReadValue(j[i], item, ctx);
        items[i] = std::move(item);
      } catch (FieldError& e) {
        e.path = "[" + std::to_string(i) + "]" + e.path;
        throw;
      }
    }
    out = std::move(items);
  } else if constexpr (IsStdOptional<T>::value) {
    if (j.is_null()) {
      out.reset();
    } else {
      typename T::value_type v{};
      ReadValue(j, v, ctx);
      out = std::move(v);
    }
  } else if constexpr (IsSharedPtr<T>::value) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_string()) ThrowExpected("a resource path (string) or null", j);
    out = std::static_pointer_cast<typename T::element_type>(
        ctx.ResolveAsset(AssetResolver::KindKey<typename T::element_type>(), j.get<std::string>()));
  } else if constexpr (IsHandle<T>::value) {
    ReadHandle(j, out, ctx);
  } else if constexpr (BindableEvent<T>) {
    ReadBoundCalls(j, out, ctx);
  } else if constexpr (HasSerializedFields<T>) {
    if (!j.is_object()) ThrowExpected("an object", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
      RecordNameCheck<T> check{it.key()};
      T::VisitSerializedFields(check);
      if (!check.found) throw FieldError{"." + it.key(), "unknown member"};
    }
    RecordReader<T> reader{j, out, ctx};
    T::VisitSerializedFields(reader);
  } else {
    static_assert(sizeof(T) == 0, "this field type cannot be serialized: see engine/scene/FieldCodec.h");
  }
}

template <class T>
Json WriteValue(const T& value, WriteContext& ctx) {
  if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_same_v<T, std::string>) {
    return value;
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value))
      return std::isnan(value) ? Json("NaN") : Json(value > 0 ? "Infinity" : "-Infinity");
    return value;
  } else if constexpr (HasEnumNames<T>) {
    return WriteEnum(value);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return Json::array({WriteValue(value.x, ctx), WriteValue(value.y, ctx)});
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return Json::array({WriteValue(value.x, ctx), WriteValue(value.y, ctx), WriteValue(value.z, ctx)});
  } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
    return Json::array({WriteValue(value.x, ctx), WriteValue(value.y, ctx), WriteValue(value.z, ctx),
                        WriteValue(value.w, ctx)});
  } else if constexpr (std::is_same_v<T, Color>) {
    return Json::array({WriteValue(value.r, ctx), WriteValue(value.g, ctx), WriteValue(value.b, ctx),
                        WriteValue(value.a, ctx)});
  } else if constexpr (IsStdVector<T>::value) {
    Json out = Json::array();
    for (const auto& item : value)
      out.push_back(WriteValue(static_cast<const typename T::value_type&>(item), ctx));
    return out;
  } else if constexpr (IsStdOptional<T>::value) {
    return value ? WriteValue(*value, ctx) : Json(nullptr);
  } else if constexpr (IsSharedPtr<T>::value) {
    if (!value) return nullptr;
    const std::string path = ctx.AssetPath(value.get());
    return path.empty() ? Json("<asset>") : Json(path);
  } else if constexpr (IsHandle<T>::value) {
    return ctx.Reference(value.id());
  } else if constexpr (BindableEvent<T>) {
    Json out = Json::array();
    for (const auto& call : value.boundCalls()) {
      Json reference = ctx.Reference(call.target.id());
      Json item = reference.is_object() ? reference : Json{{"object", reference}};
      item["type"] = call.type;
      item["method"] = call.method;
      out.push_back(std::move(item));
    }
    return out;
  } else if constexpr (HasSerializedFields<T>) {
    Json out = Json::object();
    RecordWriter<T> writer{value, ctx, out};
    T::VisitSerializedFields(writer);
    return out;
  } else {
    static_assert(sizeof(T) == 0, "this field type cannot be serialized: see engine/scene/FieldCodec.h");
  }
}

}  // namespace Scindra::Serialization
