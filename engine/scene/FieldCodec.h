// Reading, writing and walking one serialized field value, by its C++ type, in
// the form scene files and the debug dump use: the scene files' dialect of the
// field walk (engine/serialization/FieldWalk.h), which the record format of
// JsonRecord shares.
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
#include "engine/serialization/FieldWalk.h"

namespace Scindra::Serialization {

// A bad value: `path` leads from the field to the faulty part ("", "[3]", ".x").
struct FieldError {
  std::string path;
  std::string problem;
};

// Throws "expected <expected>, got <what j is>" (JsonKindName, FieldWalk.h).
[[noreturn]] void ThrowExpected(const char* expected, const Json& got);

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
  constexpr FieldKind kind = FieldKindOf<T>();
  if constexpr (IsHandle<T>::value) {
    remap.Apply(value);
  } else if constexpr (BindableEvent<T>) {
    for (auto& call : value.boundCalls()) remap.Apply(call.target);
  } else if constexpr (kind == FieldKind::List) {
    if constexpr (!std::is_same_v<T, std::vector<bool>>) {
      for (auto& item : value) RemapValue(item, remap);
    }
  } else if constexpr (kind == FieldKind::Optional) {
    if (value) RemapValue(*value, remap);
  } else if constexpr (kind == FieldKind::Record) {
    RecordRemapper<T> remapper{value, remap};
    T::VisitSerializedFields(remapper);
  }
}

// The kinds only scene files know: references to scene objects and bound UI events.
template <class T>
constexpr bool kIsSceneReference = IsHandle<T>::value || BindableEvent<T>;

// Whether a value can hold a handle at all (fields without one need no remap).
template <class T>
constexpr bool CanHoldHandle() {
  constexpr FieldKind kind = FieldKindOf<T>();
  if constexpr (kIsSceneReference<T>) {
    return true;
  } else if constexpr (kind == FieldKind::List || kind == FieldKind::Optional) {
    return CanHoldHandle<typename T::value_type>();
  } else {
    return kind == FieldKind::Record;  // conservatively: records are walked
  }
}

// Runs `read`, placing a FieldError it throws at `path` (the helpers above
// give paths from the value they read).
template <class F>
decltype(auto) AtPath(const FieldPath& path, F&& read) {
  try {
    return read();
  } catch (FieldError& e) {
    e.path = path.str() + e.path;
    throw;
  }
}

// "[x, y, z]": the array form of a vector in scene files, for messages.
template <class T>
const char* FloatPartsShape() {
  static const std::string shape = [] {
    std::string text = "[";
    for (const char* name : FloatParts<T>::kNames) text += (text.size() > 1 ? ", " : "") + std::string(name);
    return text + "]";
  }();
  return shape.c_str();
}

// How scene files read what the field walk leaves to its dialects: whole
// numbers only, enumerations by member name, vectors as exactly their numbers
// (or an object with every member), rotations in Euler degrees, unknown members
// an error, and references and bound events as kinds of their own.
struct SceneFileReader {
  ReadContext& ctx;

  static constexpr NumberWording kNumbers = NumberWording::Number;
  static constexpr bool kUnknownMembersAreErrors = true;
  static constexpr bool kOverwrites = false;
  static constexpr const char* kAssetExpected = "a resource path (string) or null";
  template <class T>
  static constexpr bool kClaims = kIsSceneReference<T>;

  [[noreturn]] static void Fail(const FieldPath& path, std::string problem) {
    throw FieldError{path.str(), std::move(problem)};
  }

  template <class T>
  void ReadClaimed(const Json& j, T& out, const FieldPath& path) {
    AtPath(path, [&] {
      if constexpr (IsHandle<T>::value) {
        ReadHandle(j, out, ctx);
      } else {
        ReadBoundCalls(j, out, ctx);
      }
    });
  }

  template <class T>
  void ReadInteger(const Json& j, T& out, const FieldPath& path) {
    if (!j.is_number_integer()) {
      if (j.is_number_float()) Fail(path, "expected a whole number, got " + j.dump());
      FailExpected<SceneFileReader>(path, "a whole number", j);
    }
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
        Fail(path, std::to_string(v) + " is out of range for this field");
      }
      out = static_cast<T>(v);
    } else {
      const auto v = j.get<std::int64_t>();
      if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          (v > 0 &&
           static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
        Fail(path, std::to_string(v) + " is out of range for this field");
      }
      out = static_cast<T>(v);
    }
  }

  template <class E>
  void ReadEnum(const Json& j, E& out, const FieldPath& path) {
    static_assert(HasEnumNames<E>,
                  "scene files name enumeration members: declare them with SCINDRA_ENUM_NAMES "
                  "or SCINDRA_NESTED_ENUM_NAMES");
    AtPath(path, [&] { Serialization::ReadEnum(j, out); });
  }

  float ReadFloat(const Json& j, const FieldPath& path) {
    return AtPath(path, [&] { return ReadFloatComponent(j, "a number"); });
  }

  double ReadDouble(const Json& j, const FieldPath& path) {
    if (!j.is_number()) FailExpected<SceneFileReader>(path, "a number", j);
    return j.get<double>();
  }

  template <class T>
  void ReadFloatParts(const Json& j, T& out, const FieldPath& path) {
    AtPath(path, [&] {
      if constexpr (std::is_same_v<T, Quaternion>) {
        out = ReadQuaternion(j);
      } else if constexpr (std::is_same_v<T, Color>) {
        out = ReadColor(j);
      } else {
        using Parts = FloatParts<T>;
        float values[std::size(Parts::kNames)];
        ReadFloats(j, values, Parts::kNames, FloatPartsShape<T>());
        const auto parts = Parts::Of(out);
        for (std::size_t i = 0; i < parts.size(); ++i) *parts[i] = values[i];
      }
    });
  }

  std::shared_ptr<void> ReadAsset(const void* kindKey, const std::string& resourcePath,
                                  const FieldPath& path) {
    return AtPath(path, [&] { return ctx.ResolveAsset(kindKey, resourcePath); });
  }
};

// How the dump writes: vectors, rotations (x, y, z, w) and colours as arrays,
// a number that is not finite as "NaN" / "Infinity" / "-Infinity", references
// through the write context, and an asset without a path as "<asset>".
struct SceneFileWriter {
  WriteContext& ctx;

  static constexpr bool kFloatPartsAsArray = true;
  template <class T>
  static constexpr bool kClaims = kIsSceneReference<T>;

  template <class T>
  Json WriteClaimed(const T& value, const FieldPath&) {
    if constexpr (IsHandle<T>::value) {
      return ctx.Reference(value.id());
    } else {
      Json out = Json::array();
      for (const auto& call : value.boundCalls()) {
        Json reference = ctx.Reference(call.target.id());
        Json item = reference.is_object() ? reference : Json{{"object", reference}};
        item["type"] = call.type;
        item["method"] = call.method;
        out.push_back(std::move(item));
      }
      return out;
    }
  }

  Json WriteDouble(double value, const FieldPath&) {
    if (!std::isfinite(value))
      return std::isnan(value) ? Json("NaN") : Json(value > 0 ? "Infinity" : "-Infinity");
    return value;
  }
  Json WriteFloat(float value, const FieldPath& path) { return WriteDouble(value, path); }
  Json WriteString(const std::string& value, const FieldPath&) { return value; }

  template <class E>
  Json WriteEnum(E value, const FieldPath&) {
    static_assert(HasEnumNames<E>,
                  "scene files name enumeration members: declare them with SCINDRA_ENUM_NAMES "
                  "or SCINDRA_NESTED_ENUM_NAMES");
    return Serialization::WriteEnum(value);
  }

  Json WriteAsset(const void*, const void* asset, const FieldPath&) {
    const std::string path = ctx.AssetPath(asset);
    return path.empty() ? Json("<asset>") : Json(path);
  }
};
template <class T>
void ReadValue(const Json& j, T& out, ReadContext& ctx) {
  SceneFileReader reader{ctx};
  const FieldPath path;
  ReadField(reader, j, out, path);
}

template <class T>
Json WriteValue(const T& value, WriteContext& ctx) {
  SceneFileWriter writer{ctx};
  const FieldPath path;
  return WriteField(writer, value, path);
}

}  // namespace Scindra::Serialization
