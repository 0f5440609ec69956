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

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/reflect/SerializedFields.h"
#include "engine/serialization/FieldWalk.h"
#include "engine/serialization/JsonAssets.h"
#include "engine/serialization/JsonError.h"

namespace JsonDetail {

using Json = Scindra::Serialization::Json;
using Scindra::Serialization::FieldPath;

template <class T>
concept Record = Scindra::Serialization::HasSerializedFields<T>;
template <class E>
concept NamedEnum = Scindra::Serialization::HasEnumNames<E>;

// Non-template helpers (JsonRecord.cpp).
[[noreturn]] void Fail(const FieldPath& path, std::string problem);
Json FloatToJson(float value, const FieldPath& path);
Json DoubleToJson(double value, const FieldPath& path);
Json StringToJson(const std::string& value, const FieldPath& path);
Json AssetToJson(const void* kindKey, const void* asset, const FieldPath& path);
std::shared_ptr<void> AssetFromJson(const void* kindKey, const std::string& resourcePath,
                                    const FieldPath& path);
int64_t ReadInt64(const Json& j, const FieldPath& path);
uint64_t ReadUInt64(const Json& j, const FieldPath& path);
double ReadNumber(const Json& j, const FieldPath& path);
float ReadFloat(const Json& j, const FieldPath& path);
// Reads n float components from an object (absent members stay) or an array of n (or
// `minCount` ... n) numbers.
void ReadComponents(const Json& j, float* const* out, const char* const* names, size_t n, size_t minCount,
                    const char* expected, const FieldPath& path);
Json Parse(std::string_view text);
std::string Dump(const Json& j, bool pretty);

// How the record format reads what the field walk (engine/serialization/FieldWalk.h)
// leaves to it: over what the record holds, unknown members ignored.
struct RecordReader {
  static constexpr auto kNumbers = Scindra::Serialization::NumberWording::IntegerOrFraction;
  static constexpr bool kUnknownMembersAreErrors = false;
  static constexpr bool kOverwrites = true;
  static constexpr const char* kAssetExpected = "the resource path of an asset, or null";
  template <class T>
  static constexpr bool kClaims = false;

  [[noreturn]] static void Fail(const FieldPath& path, std::string problem) {
    JsonDetail::Fail(path, std::move(problem));
  }

  template <class T>
  void ReadInteger(const Json& j, T& out, const FieldPath& path) {
    if constexpr (std::is_signed_v<T>) {
      const int64_t v = ReadInt64(j, path);
      if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        Fail(path, std::to_string(v) + " is out of range (" + std::to_string(std::numeric_limits<T>::min()) +
                       " to " + std::to_string(std::numeric_limits<T>::max()) + ")");
      out = static_cast<T>(v);
    } else {
      const uint64_t v = ReadUInt64(j, path);
      if (v > std::numeric_limits<T>::max())
        Fail(path, std::to_string(v) + " is out of range (0 to " +
                       std::to_string(std::numeric_limits<T>::max()) + ")");
      out = static_cast<T>(v);
    }
  }

  // By member name when the enumeration declares its names, else (and also) by number.
  template <class E>
  void ReadEnum(const Json& j, E& out, const FieldPath& path) {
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
        Fail(
            path,
            "expected the number of an enumeration member, got a string (the enumeration declares no names)");
      }
    }
    if (!j.is_number())
      Scindra::Serialization::FailExpected<RecordReader>(path, "an enumeration member name or number", j);
    U number{};
    ReadInteger(j, number, path);
    const E value = static_cast<E>(number);
    if constexpr (NamedEnum<E>) {
      bool found = false;
      for (const auto& entry : ScindraEnumNames(E{})) found = found || entry.second == value;
      if (!found) Fail(path, std::to_string(number) + " is not the value of an enumeration member");
    }
    out = value;
  }

  float ReadFloat(const Json& j, const FieldPath& path) { return JsonDetail::ReadFloat(j, path); }
  double ReadDouble(const Json& j, const FieldPath& path) { return ReadNumber(j, path); }

  // Vector2/3/4, Quaternion and Color: an object whose members overwrite, or an array.
  template <class T>
  void ReadFloatParts(const Json& j, T& out, const FieldPath& path) {
    using Parts = Scindra::Serialization::FloatParts<T>;
    const auto parts = Parts::Of(out);
    const char* expected = "";
    size_t minCount = parts.size();
    if constexpr (std::is_same_v<T, Vector2>) {
      expected = "a Vector2 ({\"x\":..,\"y\":..} or [x, y])";
    } else if constexpr (std::is_same_v<T, Vector3>) {
      expected = "a Vector3 ({\"x\":..,\"y\":..,\"z\":..} or [x, y, z])";
    } else if constexpr (std::is_same_v<T, Color>) {
      expected = "a Color ({\"r\":..,\"g\":..,\"b\":..,\"a\":..} or [r, g, b(, a)])";
      minCount = 3;
    } else {
      expected = "four components ({\"x\":..,\"y\":..,\"z\":..,\"w\":..} or [x, y, z, w])";
    }
    ReadComponents(j, parts.data(), Parts::kNames, parts.size(), minCount, expected, path);
  }

  std::shared_ptr<void> ReadAsset(const void* kindKey, const std::string& resourcePath,
                                  const FieldPath& path) {
    return AssetFromJson(kindKey, resourcePath, path);
  }
};

// How the record format writes: objects for vectors and colours, floats in their
// shortest exact form, and an error for what JSON cannot hold.
struct RecordWriter {
  static constexpr bool kFloatPartsAsArray = false;
  template <class T>
  static constexpr bool kClaims = false;

  Json WriteFloat(float value, const FieldPath& path) { return FloatToJson(value, path); }
  Json WriteDouble(double value, const FieldPath& path) { return DoubleToJson(value, path); }
  Json WriteString(const std::string& value, const FieldPath& path) { return StringToJson(value, path); }
  Json WriteAsset(const void* kindKey, const void* asset, const FieldPath& path) {
    return AssetToJson(kindKey, asset, path);
  }

  template <class E>
  Json WriteEnum(E value, const FieldPath& path) {
    using U = std::underlying_type_t<E>;
    if constexpr (NamedEnum<E>) {
      for (const auto& [name, member] : ScindraEnumNames(E{}))
        if (member == value) return Json(std::string(name));
      Fail(path, "value " + std::to_string(static_cast<U>(value)) + " is not a member of the enumeration");
    } else {
      return Json(static_cast<U>(value));
    }
  }
};

template <class T>
std::string RootName() {
  if constexpr (Record<T>)
    return std::string(T::kSerializedTypeName);
  else
    return "";
}

// A record's fields as JSON; messages start at `root` ("SaveData.coinCount").
template <class T>
Json WriteRecord(const T& record, const std::string& root) {
  RecordWriter writer;
  const FieldPath path(root);
  return Scindra::Serialization::WriteRecordFields(writer, record, path);
}

// Overwrites the fields of `record` that `j` carries; may leave it partly read on error.
template <class T>
void ReadRecord(const Json& j, T& record, const std::string& root) {
  RecordReader reader;
  const FieldPath path(root);
  Scindra::Serialization::ReadRecordFields(reader, j, record, path);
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
