// The non-template half of the serializer: numbers, strings, assets, parsing and output.
#include "engine/serialization/JsonRecord.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "engine/log/Debug.h"

namespace JsonDetail {

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(const std::string& s) {
  // Read as unsigned bytes: where char is signed, a byte such as 0xE2 would be negative and pass
  // the ASCII test below.
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned char c = *p;
    size_t n;
    uint32_t cp;
    if (c < 0x80) {
      ++p;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else
      return false;
    // The distance to the end counts the lead byte too, so it must exceed n. For the cut-off pair
    // E2 82, n is 2 and the distance 2, so it fails before p[2] is read.
    if (static_cast<size_t>(end - p) <= n) return false;
    for (size_t i = 1; i <= n; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    // C0 80 decodes to 0, which fits in one byte, so the two-byte form is rejected as overlong.
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000)) return false;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    p += n + 1;
  }
  return true;
}

// Kinds are held by shared_ptr so that one returned by Find stays alive after the lock is
// released, even if its key is registered again.
struct AssetRegistry {
  std::mutex mutex;
  std::map<const void*, std::shared_ptr<const JsonAssets::Kind>> kinds;
};

// Built on the first call, so a kind can be registered during static initialization, whatever the
// order of the source files.
AssetRegistry& Assets() {
  static AssetRegistry registry;
  return registry;
}

}  // namespace

void Fail(const FieldPath& path, std::string problem) { throw JsonError(path.str(), std::move(problem)); }

namespace {

[[noreturn]] void FailExpected(const FieldPath& path, const char* expected, const Json& got) {
  Scindra::Serialization::FailExpected<RecordReader>(path, expected, got);
}

}  // namespace

Json FloatToJson(float value, const FieldPath& path) {
  if (!std::isfinite(value))
    Fail(path, std::isnan(value) ? "NaN cannot be written as JSON"
                                 : "an infinite number cannot be written as JSON");
  // The shortest decimal that reads back to this float, held as the double it spells,
  // so that the output says "0.1" and reading it gives the same float again.
  char buffer[32];
  // to_chars writes no terminator, and strtod below needs one. Widening 0.1f directly would give
  // 0.10000000149011612, while going through the text "0.1" gives the double 0.1.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  *result.ptr = '\0';
  return Json(std::strtod(buffer, nullptr));
}

Json DoubleToJson(double value, const FieldPath& path) {
  if (!std::isfinite(value))
    Fail(path, std::isnan(value) ? "NaN cannot be written as JSON"
                                 : "an infinite number cannot be written as JSON");
  return Json(value);
}

Json StringToJson(const std::string& value, const FieldPath& path) {
  // By default dump() throws on invalid UTF-8; checking here names the field and is what Dump
  // relies on.
  if (!IsUtf8(value)) Fail(path, "the string is not valid UTF-8");
  return Json(value);
}

Json AssetToJson(const void* kindKey, const void* asset, const FieldPath& path) {
  // Handled before the lookup, so an empty reference can be written even when no kind is
  // registered.
  if (asset == nullptr) return Json(nullptr);
  const auto kind = JsonAssets::Find(kindKey);
  if (!kind) Fail(path, "no asset loader is registered for this field's type");
  const std::string resourcePath = kind->pathOf(asset);
  if (resourcePath.empty())
    Fail(path, "the " + kind->name + " was not loaded from the resources, so it has no path to write");
  return StringToJson(resourcePath, path);
}

std::shared_ptr<void> AssetFromJson(const void* kindKey, const std::string& resourcePath,
                                    const FieldPath& path) {
  // Find has released the registry lock by the time load runs, so a loader may use the registry
  // itself.
  const auto kind = JsonAssets::Find(kindKey);
  if (!kind) Fail(path, "no asset loader is registered for this field's type");
  std::shared_ptr<void> asset = kind->load(resourcePath);
  // A missing asset leaves the reference empty, as a deleted asset would in the editor;
  // the record itself is still sound.
  if (!asset)
    Debug::LogWarning(path.str() + ": the " + kind->name + " \"" + resourcePath +
                      "\" was not found; the reference is empty");
  return asset;
}

int64_t ReadInt64(const Json& j, const FieldPath& path) {
  // In nlohmann's library is_number_integer() is also true for unsigned values, hence the second
  // test. Parsed non-negative integers are stored unsigned and go through the range check below.
  if (j.is_number_integer() && !j.is_number_unsigned()) return j.get<int64_t>();
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      Fail(path, std::to_string(u) + " is out of range");
    return static_cast<int64_t>(u);
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // Both bounds lie just inside the int64_t range, so the cast is defined. 3.0 gives 3, while
    // 3.5 and 1e19 are refused.
    if (std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18) return static_cast<int64_t>(d);
    Fail(path, "expected an integer, got " + j.dump());
  }
  FailExpected(path, "an integer", j);
}

uint64_t ReadUInt64(const Json& j, const FieldPath& path) {
  if (j.is_number_unsigned()) return j.get<uint64_t>();
  // Unsigned storage was handled above, so an integer parsed from text that gets here was written
  // with a minus sign.
  if (j.is_number_integer())
    Fail(path, std::to_string(j.get<int64_t>()) + " is out of range (it must not be negative)");
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // The upper bound lies below 2^64, about 1.845e19, which keeps the cast defined.
    if (std::trunc(d) == d && d >= 0 && d <= 1.8e19) return static_cast<uint64_t>(d);
    Fail(path, "expected an integer not below 0, got " + j.dump());
  }
  FailExpected(path, "an integer", j);
}

double ReadNumber(const Json& j, const FieldPath& path) {
  if (!j.is_number()) FailExpected(path, "a number", j);
  const double d = j.get<double>();
  if (!std::isfinite(d)) Fail(path, "the number is out of range");
  return d;
}

float ReadFloat(const Json& j, const FieldPath& path) {
  const double d = ReadNumber(j, path);
  // Compared as doubles before narrowing, because converting an out-of-range double to float is
  // undefined. 1e39 is refused; a tiny 1e-50 passes and becomes 0.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    Fail(path, j.dump() + " is out of the range of a 32-bit float");
  return static_cast<float>(d);
}

void ReadComponents(const Json& j, float* const* out, const char* const* names, size_t n, size_t minCount,
                    const char* expected, const FieldPath& path) {
  // Values are collected here first and copied to `out` only after every one has been read, so a
  // bad component leaves the target as it was. The fixed size means n must not exceed 4.
  float values[4];
  if (j.is_array()) {
    // For a Color minCount is 3 and n is 4: [1, 0, 0] sets r, g and b and leaves a as it was.
    if (j.size() < minCount || j.size() > n) FailExpected(path, expected, j);
    for (size_t i = 0; i < j.size(); ++i) values[i] = ReadFloat(j[i], path.Index(i));
    for (size_t i = 0; i < j.size(); ++i) *out[i] = values[i];
    return;
  }
  if (!j.is_object()) FailExpected(path, expected, j);
  // Marks which entries of `values` were filled; the others are uninitialized and must not be
  // copied.
  bool present[4] = {};
  for (size_t i = 0; i < n; ++i) {
    const auto it = j.find(names[i]);
    if (it == j.end()) continue;
    values[i] = ReadFloat(*it, path.Member(names[i]));
    present[i] = true;
  }
  for (size_t i = 0; i < n; ++i)
    if (present[i]) *out[i] = values[i];
}

Json Parse(std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // nlohmann's message carries the byte position and what it expected there.
    std::string message = e.what();
    // Cuts the library's leading "[json.exception...] " tag and keeps the readable part; a message
    // without the tag is used whole.
    if (const auto at = message.find("] "); at != std::string::npos) message = message.substr(at + 2);
    throw JsonError("", "invalid JSON: " + message);
  }
}

std::string Dump(const Json& j, bool pretty) {
  // Every string was checked while the tree was built, so dumping cannot throw.
  return j.dump(pretty ? 2 : -1);
}

}  // namespace JsonDetail

std::shared_ptr<const JsonAssets::Kind> JsonAssets::Find(const void* kindKey) {
  auto& registry = JsonDetail::Assets();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // The pointer is copied while the lock is held, so the caller gets either the old or the new
  // kind during a concurrent registration.
  const auto it = registry.kinds.find(kindKey);
  return it == registry.kinds.end() ? nullptr : it->second;
}

void JsonAssets::RegisterKind(const void* kindKey, Kind kind) {
  auto& registry = JsonDetail::Assets();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Registering a key again replaces its kind; callers still holding the earlier one keep it until
  // they let go.
  registry.kinds[kindKey] = std::make_shared<const Kind>(std::move(kind));
}
