// The engine's JSON serializer for plain records.
//
// A record declares its fields once, with SCINDRA_FIELDS (engine/reflect/SerializedFields.h,
// a header without dependencies that scene files use too):
//
//   class SaveData {
//    public:
//     bool isOffSE = false;
//     bool isOffVibration = false;
//     int32_t coinCount = 0;
//     SCINDRA_FIELDS(SaveData, isOffSE, isOffVibration, coinCount)
//   };
//   JsonRecord::ToJson(SaveData{})  // {"isOffSE":false,"isOffVibration":false,"coinCount":0}
//
// Field kinds and their JSON:
//   bool                         true / false
//   integers                     a number, range-checked (3.0 is accepted as 3)
//   float, double                a number; floats are written in their shortest form that
//                                reads back to the same float ("0.1", not "0.100000001")
//   std::string                  a string (UTF-8)
//   enumerations                 the member name when the enumeration declares its names
//                                (SCINDRA_ENUM_NAMES), else the number; both are read
//   Vector2/3/4, Quaternion      {"x":..,"y":..,"z":..,"w":..}; an array [x, y, ...] is read too
//   Color                        {"r":..,"g":..,"b":..,"a":..}; [r, g, b(, a)] is read too
//   std::vector<T>               an array (replaces the whole vector)
//   std::optional<T>             null for empty
//   std::shared_ptr<Asset>       the asset's resource path, null for none (JsonAssets.h)
//   records with SCINDRA_FIELDS  an object, overwritten member by member
//
// FromJsonOverwrite overwrites the fields the text carries and leaves the others as they
// are, at every depth (members of nested records and of vectors' components too); members
// the record does not declare are ignored. Invalid text or a value of the wrong kind is
// an error naming the field, and the record is left exactly as it was (the text is
// applied to a copy, which replaces the record only when all of it has been read).
//
// Thread-safety: all functions may be called from any thread on distinct records.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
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
#include "engine/serialization/JsonError.h"

namespace JsonDetail {

using Json = nlohmann::ordered_json;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
concept Record = Scindra::Serialization::HasSerializedFields<T>;
template <class E>
concept NamedEnum = Scindra::Serialization::HasEnumNames<E>;

// Non-template helpers (JsonRecord.cpp).
[[noreturn]] void Fail(const std::string& path, std::string problem);
[[noreturn]] void FailExpected(const std::string& path, const char* expected, const Json& got);
Json FloatToJson(float value, const std::string& path);
Json DoubleToJson(double value, const std::string& path);
Json StringToJson(const std::string& value, const std::string& path);
Json AssetToJson(const void* kindKey, const void* asset, const std::string& path);
std::shared_ptr<void> AssetFromJson(const void* kindKey, const std::string& resourcePath,
                                    const std::string& path);
int64_t ReadInt64(const Json& j, const std::string& path);
uint64_t ReadUInt64(const Json& j, const std::string& path);
double ReadNumber(const Json& j, const std::string& path);
float ReadFloat(const Json& j, const std::string& path);
// Reads n float components from an object (absent members stay) or an array of n (or
// `minCount` ... n) numbers.
void ReadComponents(const Json& j, float* const* out, const char* const* names, size_t n, size_t minCount,
                    const char* expected, const std::string& path);
Json Parse(std::string_view text);
std::string Dump(const Json& j, bool pretty);

template <class T>
Json Write(const T& value, const std::string& path);
template <class T>
void Read(const Json& j, T& out, const std::string& path);

template <class T>
Json WriteRecord(const T& record, const std::string& path) {
  Json object = Json::object();
  auto visitor = [&](std::string_view name, auto member) {
    std::string fieldPath = path + "." + std::string(name);
    object[std::string(name)] = Write(record.*member, fieldPath);
  };
  T::VisitSerializedFields(visitor);
  return object;
}

template <class T>
void ReadRecord(const Json& j, T& record, const std::string& path) {
  if (!j.is_object()) FailExpected(path, "an object", j);
  auto visitor = [&](std::string_view name, auto member) {
    const auto it = j.find(std::string(name));
    if (it == j.end()) return;
    Read(*it, record.*member, path + "." + std::string(name));
  };
  T::VisitSerializedFields(visitor);
}

template <class E>
Json WriteEnum(E value, const std::string& path) {
  using U = std::underlying_type_t<E>;
  if constexpr (NamedEnum<E>) {
    for (const auto& [name, member] : ScindraEnumNames(E{}))
      if (member == value) return Json(std::string(name));
    Fail(path, "value " + std::to_string(static_cast<U>(value)) + " is not a member of the enumeration");
  } else {
    return Json(static_cast<U>(value));
  }
}

template <class E>
void ReadEnum(const Json& j, E& out, const std::string& path) {
  using U = std::underlying_type_t<E>;
  if (j.is_string()) {
    if constexpr (NamedEnum<E>) {
      const std::string text = j.get<std::string>();
      std::string known;
      for (const auto& [name, member] : ScindraEnumNames(E{})) {
        if (name == text) {
          out = member;
          return;
        }
        known += (known.empty() ? "" : ", ") + std::string(name);
      }
      Fail(path, "\"" + text + "\" is not a member of the enumeration (members: " + known + ")");
    } else {
      Fail(path,
           "expected the number of an enumeration member, got a string (the enumeration declares no names)");
    }
  }
  if (!j.is_number()) FailExpected(path, "an enumeration member name or number", j);
  U number{};
  Read(j, number, path);
  const E value = static_cast<E>(number);
  if constexpr (NamedEnum<E>) {
    bool found = false;
    for (const auto& entry : ScindraEnumNames(E{})) found = found || entry.second == value;
    if (!found) Fail(path, std::to_string(number) + " is not the value of an enumeration member");
  }
  out = value;
}

template <class T>
Json Write(const T& value, const std::string& path) {
  if constexpr (std::is_same_v<T, bool>) {
    return Json(value);
  } else if constexpr (std::is_enum_v<T>) {
    return WriteEnum(value, path);
  } else if constexpr (std::is_integral_v<T>) {
    return Json(value);
  } else if constexpr (std::is_same_v<T, float>) {
    return FloatToJson(value, path);
  } else if constexpr (std::is_same_v<T, double>) {
    return DoubleToJson(value, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return StringToJson(value, path);
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return Json{{"x", FloatToJson(value.x, path + ".x")}, {"y", FloatToJson(value.y, path + ".y")}};
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return Json{{"x", FloatToJson(value.x, path + ".x")},
                {"y", FloatToJson(value.y, path + ".y")},
                {"z", FloatToJson(value.z, path + ".z")}};
  } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
    return Json{{"x", FloatToJson(value.x, path + ".x")},
                {"y", FloatToJson(value.y, path + ".y")},
                {"z", FloatToJson(value.z, path + ".z")},
                {"w", FloatToJson(value.w, path + ".w")}};
  } else if constexpr (std::is_same_v<T, Color>) {
    return Json{{"r", FloatToJson(value.r, path + ".r")},
                {"g", FloatToJson(value.g, path + ".g")},
                {"b", FloatToJson(value.b, path + ".b")},
                {"a", FloatToJson(value.a, path + ".a")}};
  } else if constexpr (IsVector<T>::value) {
    Json array = Json::array();
    size_t i = 0;
    for (const auto& element : value) {
      using E = typename T::value_type;
      array.push_back(Write(static_cast<const E&>(element), path + "[" + std::to_string(i++) + "]"));
    }
    return array;
  } else if constexpr (IsOptional<T>::value) {
    return value ? Write(*value, path) : Json(nullptr);
  } else if constexpr (IsSharedPtr<T>::value) {
    using A = typename T::element_type;
    return AssetToJson(JsonAssets::KindKey<A>(), value.get(), path);
  } else if constexpr (Record<T>) {
    return WriteRecord(value, path);
  } else {
    static_assert(sizeof(T) == 0,
                  "JsonRecord: this field type cannot be serialized (declare it with SCINDRA_FIELDS)");
  }
}

template <class T>
void Read(const Json& j, T& out, const std::string& path) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) FailExpected(path, "true or false", j);
    out = j.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    ReadEnum(j, out, path);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    const int64_t v = ReadInt64(j, path);
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
      Fail(path, std::to_string(v) + " is out of range (" + std::to_string(std::numeric_limits<T>::min()) +
                     " to " + std::to_string(std::numeric_limits<T>::max()) + ")");
    out = static_cast<T>(v);
  } else if constexpr (std::is_integral_v<T>) {
    const uint64_t v = ReadUInt64(j, path);
    if (v > std::numeric_limits<T>::max())
      Fail(path, std::to_string(v) + " is out of range (0 to " +
                     std::to_string(std::numeric_limits<T>::max()) + ")");
    out = static_cast<T>(v);
  } else if constexpr (std::is_same_v<T, float>) {
    out = ReadFloat(j, path);
  } else if constexpr (std::is_same_v<T, double>) {
    out = ReadNumber(j, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) FailExpected(path, "a string", j);
    out = j.get<std::string>();
  } else if constexpr (std::is_same_v<T, Vector2>) {
    static const char* const names[] = {"x", "y"};
    float* const parts[] = {&out.x, &out.y};
    ReadComponents(j, parts, names, 2, 2, "a Vector2 ({\"x\":..,\"y\":..} or [x, y])", path);
  } else if constexpr (std::is_same_v<T, Vector3>) {
    static const char* const names[] = {"x", "y", "z"};
    float* const parts[] = {&out.x, &out.y, &out.z};
    ReadComponents(j, parts, names, 3, 3, "a Vector3 ({\"x\":..,\"y\":..,\"z\":..} or [x, y, z])", path);
  } else if constexpr (std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>) {
    static const char* const names[] = {"x", "y", "z", "w"};
    float* const parts[] = {&out.x, &out.y, &out.z, &out.w};
    ReadComponents(j, parts, names, 4, 4,
                   "four components ({\"x\":..,\"y\":..,\"z\":..,\"w\":..} or [x, y, z, w])", path);
  } else if constexpr (std::is_same_v<T, Color>) {
    static const char* const names[] = {"r", "g", "b", "a"};
    float* const parts[] = {&out.r, &out.g, &out.b, &out.a};
    ReadComponents(j, parts, names, 4, 3, "a Color ({\"r\":..,\"g\":..,\"b\":..,\"a\":..} or [r, g, b(, a)])",
                   path);
  } else if constexpr (IsVector<T>::value) {
    using E = typename T::value_type;
    if (!j.is_array()) FailExpected(path, "an array", j);
    T result;
    result.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      E element{};
      Read(j[i], element, path + "[" + std::to_string(i) + "]");
      result.push_back(std::move(element));
    }
    out = std::move(result);
  } else if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!out) out.emplace();
    Read(j, *out, path);
  } else if constexpr (IsSharedPtr<T>::value) {
    using A = typename T::element_type;
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_string()) FailExpected(path, "the resource path of an asset, or null", j);
    out = std::static_pointer_cast<A>(AssetFromJson(JsonAssets::KindKey<A>(), j.get<std::string>(), path));
  } else if constexpr (Record<T>) {
    ReadRecord(j, out, path);
  } else {
    static_assert(sizeof(T) == 0,
                  "JsonRecord: this field type cannot be serialized (declare it with SCINDRA_FIELDS)");
  }
}

template <class T>
std::string RootName() {
  if constexpr (Record<T>)
    return std::string(T::kSerializedTypeName);
  else
    return "";
}

}  // namespace JsonDetail

class JsonRecord {
 public:
  // Compact JSON of the record's declared fields, in declaration order (`prettyPrint`:
  // indented by two spaces). Throws JsonError for what JSON cannot hold: a NaN or infinite
  // float, a string that is not UTF-8, an asset that has no resource path.
  template <class T>
  static std::string ToJson(const T& record, bool prettyPrint = false) {
    static_assert(JsonDetail::Record<T>, "JsonRecord::ToJson needs a record declared with SCINDRA_FIELDS");
    return JsonDetail::Dump(JsonDetail::WriteRecord(record, JsonDetail::RootName<T>()), prettyPrint);
  }

  // Overwrites the fields of `record` that `text` carries. On any error the record is
  // unchanged and the result names the problem.
  template <class T>
  [[nodiscard]] static JsonResult FromJsonOverwrite(std::string_view text, T& record) {
    static_assert(JsonDetail::Record<T>,
                  "JsonRecord::FromJsonOverwrite needs a record declared with SCINDRA_FIELDS");
    static_assert(std::is_copy_constructible_v<T> && std::is_move_assignable_v<T>,
                  "the record is read into a copy first, so it must be copyable");
    try {
      const JsonDetail::Json j = JsonDetail::Parse(text);
      T copy = record;
      JsonDetail::ReadRecord(j, copy, JsonDetail::RootName<T>());
      record = std::move(copy);
      return JsonResult::Success();
    } catch (const JsonError& e) {
      return JsonResult::Failure(e.what());
    }
  }

  // A new record: the defaults of T overwritten from `text`. Throws JsonError.
  template <class T>
  static T FromJson(std::string_view text) {
    T record{};
    const JsonDetail::Json j = JsonDetail::Parse(text);
    JsonDetail::ReadRecord(j, record, JsonDetail::RootName<T>());
    return record;
  }
};
