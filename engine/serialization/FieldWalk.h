// One walk over the values of declared fields (SCINDRA_FIELDS), shared by every
// JSON format the engine reads and writes.
//
// The walk knows the field kinds (FieldKindOf below) and everything about them
// that does not depend on the format: arrays for std::vector, null for an empty
// std::optional or asset, an object per record in declaration order, the path
// of each value for messages ("SaveData.items[2].name"). What a format decides
// for itself is asked of its dialect, an object handed to ReadField/WriteField:
//
//   the record format (engine/serialization/JsonRecord.h): Vector3 as
//     {"x":..}, Quaternion as x, y, z, w, unknown members ignored, a value read
//     over what the record already holds;
//   scene files and the dump (engine/scene/FieldCodec.h): Vector3 as [x, y, z],
//     Quaternion as Euler degrees, unknown members an error, references to scene
//     objects and bound UI events as kinds of their own.
//
// A reading dialect provides
//   static constexpr NumberWording kNumbers;          how messages name numbers
//   static constexpr bool kUnknownMembersAreErrors;   a record member not declared
//   static constexpr bool kOverwrites;                an optional's value is read over
//                                                     the one it holds (else afresh)
//   static constexpr const char* kAssetExpected;      "expected ..." for a bad asset path
//   template <class T> static constexpr bool kClaims; kinds of its own, read by
//                                                     ReadClaimed(j, out, path)
//   [[noreturn]] static void Fail(const FieldPath&, std::string problem);
//   ReadInteger(j, out, path), ReadEnum(j, out, path), ReadFloat(j, path) -> float,
//   ReadDouble(j, path) -> double, ReadFloatParts(j, out, path),
//   ReadAsset(kindKey, resourcePath, path) -> std::shared_ptr<void>;
// a writing dialect
//   static constexpr bool kFloatPartsAsArray;         [x, y, z] rather than {"x":..}
//   template <class T> static constexpr bool kClaims; with WriteClaimed(value, path)
//   WriteFloat(float, path), WriteDouble(double, path), WriteString(s, path),
//   WriteEnum(value, path), WriteAsset(kindKey, asset, path) -> Json.
//
// A new field kind is added here once: a FieldKind, its case in FieldKindOf and
// in ReadField/WriteField, and (only where the formats must differ) one hook
// that each dialect then has to provide, which the compiler asks for.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/serialization/JsonAssets.h"

namespace Scindra::Serialization {

// Ordered, so that output keeps declaration order and files keep theirs.
using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------------------
// Field kinds.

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

// Values made of a fixed number of named floats: the names, in order, and
// access to the floats.
template <class T>
struct FloatParts;
template <>
struct FloatParts<Vector2> {
  static constexpr const char* kNames[] = {"x", "y"};
  static std::array<float*, 2> Of(Vector2& v) { return {&v.x, &v.y}; }
  static std::array<float, 2> Values(const Vector2& v) { return {v.x, v.y}; }
};
template <>
struct FloatParts<Vector3> {
  static constexpr const char* kNames[] = {"x", "y", "z"};
  static std::array<float*, 3> Of(Vector3& v) { return {&v.x, &v.y, &v.z}; }
  static std::array<float, 3> Values(const Vector3& v) { return {v.x, v.y, v.z}; }
};
template <>
struct FloatParts<Vector4> {
  static constexpr const char* kNames[] = {"x", "y", "z", "w"};
  static std::array<float*, 4> Of(Vector4& v) { return {&v.x, &v.y, &v.z, &v.w}; }
  static std::array<float, 4> Values(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
};
template <>
struct FloatParts<Quaternion> {
  static constexpr const char* kNames[] = {"x", "y", "z", "w"};
  static std::array<float*, 4> Of(Quaternion& q) { return {&q.x, &q.y, &q.z, &q.w}; }
  static std::array<float, 4> Values(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
};
template <>
struct FloatParts<Color> {
  static constexpr const char* kNames[] = {"r", "g", "b", "a"};
  static std::array<float*, 4> Of(Color& c) { return {&c.r, &c.g, &c.b, &c.a}; }
  static std::array<float, 4> Values(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

template <class T>
concept HasFloatParts = requires {
  FloatParts<T>::kNames;
};

enum class FieldKind {
  Bool,
  Integer,
  Enum,
  Float,
  Double,
  String,
  FloatParts,  // Vector2/3/4, Quaternion, Color
  List,        // std::vector
  Optional,    // std::optional
  Asset,       // std::shared_ptr, by resource path
  Record,      // a type with SCINDRA_FIELDS
  Unsupported,
};

template <class T>
constexpr FieldKind FieldKindOf() {
  if constexpr (std::is_same_v<T, bool>) {
    return FieldKind::Bool;
  } else if constexpr (std::is_enum_v<T>) {
    return FieldKind::Enum;
  } else if constexpr (std::is_integral_v<T>) {
    return FieldKind::Integer;
  } else if constexpr (std::is_same_v<T, float>) {
    return FieldKind::Float;
  } else if constexpr (std::is_same_v<T, double>) {
    return FieldKind::Double;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return FieldKind::String;
  } else if constexpr (HasFloatParts<T>) {
    return FieldKind::FloatParts;
  } else if constexpr (IsStdVector<T>::value) {
    return FieldKind::List;
  } else if constexpr (IsStdOptional<T>::value) {
    return FieldKind::Optional;
  } else if constexpr (IsSharedPtr<T>::value) {
    return FieldKind::Asset;
  } else if constexpr (HasSerializedFields<T>) {
    return FieldKind::Record;
  } else {
    return FieldKind::Unsupported;
  }
}

// ---------------------------------------------------------------------------
// Paths and messages.

// Where a value sits inside what is being read or written: a chain of steps
// on the stack ("Root", ".member", "[3]"), spelled out only for a message.
class FieldPath {
 public:
  FieldPath() = default;
  explicit FieldPath(std::string_view root) : name_(root) {}
  FieldPath(const FieldPath&) = delete;
  FieldPath& operator=(const FieldPath&) = delete;

  FieldPath Member(std::string_view name) const { return FieldPath(this, name); }
  FieldPath Index(std::size_t index) const { return FieldPath(this, index); }

  // "SaveData.items[2].name"; "" for an empty root.
  std::string str() const;

 private:
  FieldPath(const FieldPath* parent, std::string_view name) : parent_(parent), name_(name), member_(true) {}
  FieldPath(const FieldPath* parent, std::size_t index) : parent_(parent), index_(index) {}

  const FieldPath* parent_ = nullptr;
  std::string_view name_;  // the root's text or the member's name
  std::size_t index_ = 0;
  bool member_ = false;
};

// How messages name a number: scene files say "a number" for any; the record
// format tells "an integer" from "a number with a fraction".
enum class NumberWording { Number, IntegerOrFraction };

// What a JSON value is, for messages ("expected a number, got a string").
std::string JsonKindName(const Json& j, NumberWording numbers = NumberWording::Number);

// "expected <expected>, got <what j is>", at `path`, as the dialect reports it.
template <class Dialect>
[[noreturn]] void FailExpected(const FieldPath& path, const char* expected, const Json& got) {
  Dialect::Fail(path, std::string("expected ") + expected + ", got " + JsonKindName(got, Dialect::kNumbers));
}

// ---------------------------------------------------------------------------
// The walk.

template <class Reader, class T>
void ReadField(Reader& reader, const Json& j, T& out, const FieldPath& path);
template <class Writer, class T>
Json WriteField(Writer& writer, const T& value, const FieldPath& path);

// Reads the members of a record that `j` carries; the others keep their values.
template <class Reader, class T>
void ReadRecordFields(Reader& reader, const Json& j, T& record, const FieldPath& path) {
  if (!j.is_object()) FailExpected<Reader>(path, "an object", j);
  if constexpr (Reader::kUnknownMembersAreErrors) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool declared = false;
      auto find = [&](std::string_view name, auto) { declared = declared || name == it.key(); };
      T::VisitSerializedFields(find);
      if (!declared) Reader::Fail(path.Member(it.key()), "unknown member");
    }
  }
  auto read = [&](std::string_view name, auto member) {
    const auto it = j.find(name);
    if (it != j.end()) ReadField(reader, *it, record.*member, path.Member(name));
  };
  T::VisitSerializedFields(read);
}

// A record's declared fields as a JSON object, in declaration order.
template <class Writer, class T>
Json WriteRecordFields(Writer& writer, const T& record, const FieldPath& path) {
  Json object = Json::object();
  auto write = [&](std::string_view name, auto member) {
    object[std::string(name)] = WriteField(writer, record.*member, path.Member(name));
  };
  T::VisitSerializedFields(write);
  return object;
}

// Reads `j` into `out`. Errors are the dialect's (Reader::Fail); `out` may be
// partly read then, so callers read into a value they can throw away.
template <class Reader, class T>
void ReadField(Reader& reader, const Json& j, T& out, const FieldPath& path) {
  constexpr FieldKind kind = FieldKindOf<T>();
  if constexpr (Reader::template kClaims<T>) {
    reader.ReadClaimed(j, out, path);
  } else if constexpr (kind == FieldKind::Bool) {
    if (!j.is_boolean()) FailExpected<Reader>(path, "true or false", j);
    out = j.get<bool>();
  } else if constexpr (kind == FieldKind::Integer) {
    reader.ReadInteger(j, out, path);
  } else if constexpr (kind == FieldKind::Enum) {
    reader.ReadEnum(j, out, path);
  } else if constexpr (kind == FieldKind::Float) {
    out = reader.ReadFloat(j, path);
  } else if constexpr (kind == FieldKind::Double) {
    out = reader.ReadDouble(j, path);
  } else if constexpr (kind == FieldKind::String) {
    if (!j.is_string()) FailExpected<Reader>(path, "a string", j);
    out = j.get<std::string>();
  } else if constexpr (kind == FieldKind::FloatParts) {
    reader.ReadFloatParts(j, out, path);
  } else if constexpr (kind == FieldKind::List) {
    // A list is replaced as a whole, each item read afresh.
    if (!j.is_array()) FailExpected<Reader>(path, "an array", j);
    T items;
    items.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      typename T::value_type item{};
      ReadField(reader, j[i], item, path.Index(i));
      items.push_back(std::move(item));
    }
    out = std::move(items);
  } else if constexpr (kind == FieldKind::Optional) {
    if (j.is_null()) {
      out.reset();
    } else if constexpr (Reader::kOverwrites) {
      if (!out) out.emplace();
      ReadField(reader, j, *out, path);
    } else {
      typename T::value_type value{};
      ReadField(reader, j, value, path);
      out = std::move(value);
    }
  } else if constexpr (kind == FieldKind::Asset) {
    using A = typename T::element_type;
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_string()) FailExpected<Reader>(path, Reader::kAssetExpected, j);
    out = std::static_pointer_cast<A>(reader.ReadAsset(JsonAssets::KindKey<A>(), j.get<std::string>(), path));
  } else if constexpr (kind == FieldKind::Record) {
    ReadRecordFields(reader, j, out, path);
  } else {
    static_assert(sizeof(T) == 0,
                  "this field type cannot be serialized: the kinds are listed in "
                  "engine/serialization/FieldWalk.h (a record declares its fields with SCINDRA_FIELDS)");
  }
}

// Writes `value`. Errors (a value the format cannot hold) are the dialect's.
template <class Writer, class T>
Json WriteField(Writer& writer, const T& value, const FieldPath& path) {
  constexpr FieldKind kind = FieldKindOf<T>();
  if constexpr (Writer::template kClaims<T>) {
    return writer.WriteClaimed(value, path);
  } else if constexpr (kind == FieldKind::Bool || kind == FieldKind::Integer) {
    return Json(value);
  } else if constexpr (kind == FieldKind::Enum) {
    return writer.WriteEnum(value, path);
  } else if constexpr (kind == FieldKind::Float) {
    return writer.WriteFloat(value, path);
  } else if constexpr (kind == FieldKind::Double) {
    return writer.WriteDouble(value, path);
  } else if constexpr (kind == FieldKind::String) {
    return writer.WriteString(value, path);
  } else if constexpr (kind == FieldKind::FloatParts) {
    const auto values = FloatParts<T>::Values(value);
    Json out = Writer::kFloatPartsAsArray ? Json::array() : Json::object();
    for (std::size_t i = 0; i < values.size(); ++i) {
      const char* name = FloatParts<T>::kNames[i];
      Json part = writer.WriteFloat(values[i], path.Member(name));
      if constexpr (Writer::kFloatPartsAsArray) {
        out.push_back(std::move(part));
      } else {
        out[name] = std::move(part);
      }
    }
    return out;
  } else if constexpr (kind == FieldKind::List) {
    Json out = Json::array();
    std::size_t i = 0;
    for (const auto& item : value) {
      // (const E&) also turns std::vector<bool>'s proxies into bools.
      out.push_back(WriteField(writer, static_cast<const typename T::value_type&>(item), path.Index(i++)));
    }
    return out;
  } else if constexpr (kind == FieldKind::Optional) {
    return value ? WriteField(writer, *value, path) : Json(nullptr);
  } else if constexpr (kind == FieldKind::Asset) {
    using A = typename T::element_type;
    return value ? writer.WriteAsset(JsonAssets::KindKey<A>(), value.get(), path) : Json(nullptr);
  } else if constexpr (kind == FieldKind::Record) {
    return WriteRecordFields(writer, value, path);
  } else {
    static_assert(sizeof(T) == 0,
                  "this field type cannot be serialized: the kinds are listed in "
                  "engine/serialization/FieldWalk.h (a record declares its fields with SCINDRA_FIELDS)");
  }
}

}  // namespace Scindra::Serialization
