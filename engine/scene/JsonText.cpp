#include "engine/scene/JsonText.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

using Scindra::Serialization::Json;

namespace {

constexpr int kMaxDepth = 256;

void Locate(const std::string& text, std::size_t offset, JsonTextError& error) {
  error.line = 1;
  error.column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++error.line;
      error.column = 1;
    } else {
      ++error.column;
    }
  }
}

// RapidJSON keeps no source offsets in its tree, so later errors (duplicate
// keys, depth) are reported without a position.
Json Convert(const rapidjson::Value& v, int depth) {
  if (depth > kMaxDepth) throw JsonTextError{0, 0, "values are nested deeper than 256 levels"};
  switch (v.GetType()) {
    case rapidjson::kNullType:
      return nullptr;
    case rapidjson::kFalseType:
      return false;
    case rapidjson::kTrueType:
      return true;
    case rapidjson::kStringType:
      return std::string(v.GetString(), v.GetStringLength());
    case rapidjson::kNumberType:
      if (v.IsInt64()) return v.GetInt64();
      if (v.IsUint64()) return v.GetUint64();
      return v.GetDouble();
    case rapidjson::kArrayType: {
      Json a = Json::array();
      a.get_ref<Json::array_t&>().reserve(v.Size());
      for (const auto& item : v.GetArray()) a.push_back(Convert(item, depth + 1));
      return a;
    }
    case rapidjson::kObjectType: {
      Json o = Json::object();
      // Appended to the ordered map's vector directly: its own emplace searches
      // every key, which makes a large object quadratic. Duplicates are found
      // by a scan for small objects and a hash set for large ones.
      auto& members = static_cast<std::vector<Json::object_t::value_type>&>(o.get_ref<Json::object_t&>());
      members.reserve(v.MemberCount());
      std::unordered_set<std::string_view> seen;
      const bool large = v.MemberCount() > 16;
      for (const auto& m : v.GetObject()) {
        const std::string_view key(m.name.GetString(), m.name.GetStringLength());
        bool twice = false;
        if (large) {
          twice = !seen.insert(key).second;
        } else {
          for (const auto& earlier : members) twice = twice || earlier.first == key;
        }
        if (twice)
          throw JsonTextError{0, 0, "the key \"" + std::string(key) + "\" appears twice in one object"};
        members.emplace_back(std::string(key), Convert(m.value, depth + 1));
      }
      return o;
    }
  }
  return nullptr;
}

// Hands every event to the document, converting numbers from their text
// itself: RapidJSON's own exact conversion reads a zero with a large exponent
// ("0e99", "0.0e300") as a large or tiny non-zero value. Whole numbers that
// fit 64 bits stay whole, everything else is the correctly rounded double.
//
// Strings are checked once decoded: an escape such as "\udd00" (half of a
// surrogate pair) passes the parser's check of the raw bytes but decodes to
// bytes that are not UTF-8, which nothing downstream could print.
bool IsUtf8(const char* s, std::size_t n) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  for (std::size_t i = 0; i < n;) {
    const unsigned c = p[i];
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > n || (len == 2 && c < 0xC2)) return false;
    uint32_t code = len == 1 ? c : c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    if ((len == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (len == 4 && (code < 0x10000 || code > 0x10FFFF)))
      return false;
    i += len;
  }
  return true;
}

struct ExactNumbers {
  rapidjson::Document& doc;
  std::string& problem;

  bool Null() { return doc.Null(); }
  bool Bool(bool b) { return doc.Bool(b); }
  bool Int(int i) { return doc.Int(i); }
  bool Uint(unsigned u) { return doc.Uint(u); }
  bool Int64(int64_t i) { return doc.Int64(i); }
  bool Uint64(uint64_t u) { return doc.Uint64(u); }
  bool Double(double d) { return doc.Double(d); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    const char* end = text + length;
    if (std::find_if(text, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
      if (text[0] == '-') {
        int64_t i = 0;
        if (const auto r = std::from_chars(text, end, i); r.ec == std::errc() && r.ptr == end)
          return doc.Int64(i);
      } else {
        uint64_t u = 0;
        if (const auto r = std::from_chars(text, end, u); r.ec == std::errc() && r.ptr == end) {
          return u <= uint64_t(INT64_MAX) ? doc.Int64(int64_t(u)) : doc.Uint64(u);
        }
      }
    }
    double d = 0;
    const auto r = std::from_chars(text, end, d);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(d)) {
      // from_chars rounds a value too small to zero (an underflow is no error here).
      if (r.ec == std::errc::result_out_of_range && r.ptr == end && std::fabs(d) < 1.0) return doc.Double(d);
      problem = "a number too large for a double";
      return false;
    }
    return doc.Double(d);
  }
  bool Text(const char* text, rapidjson::SizeType length) {
    if (IsUtf8(text, length)) return true;
    problem = "a string whose \\u escapes are not valid UTF-16 (half of a surrogate pair)";
    return false;
  }
  bool String(const char* text, rapidjson::SizeType length, bool copy) {
    return Text(text, length) && doc.String(text, length, copy);
  }
  bool StartObject() { return doc.StartObject(); }
  bool Key(const char* text, rapidjson::SizeType length, bool copy) {
    return Text(text, length) && doc.Key(text, length, copy);
  }
  bool EndObject(rapidjson::SizeType members) { return doc.EndObject(members); }
  bool StartArray() { return doc.StartArray(); }
  bool EndArray(rapidjson::SizeType elements) { return doc.EndArray(elements); }
};

}  // namespace

void ParseJsonText(const std::string& text, rapidjson::Document& doc) {
  // The parser stops at a NUL byte as at the end of the text, which would
  // quietly drop whatever follows; valid JSON text never holds one.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    JsonTextError error;
    Locate(text, nul, error);
    error.problem = "a NUL byte (the file is binary or damaged)";
    throw error;
  }
  // Iterative: deep nesting in a hostile file cannot exhaust the stack.
  // Numbers reach us as their text and are converted here (ExactNumbers).
  constexpr unsigned kFlags = rapidjson::kParseCommentsFlag | rapidjson::kParseValidateEncodingFlag |
                              rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
  rapidjson::ParseResult result;
  std::string problem;
  auto generate = [&](rapidjson::Document& handler) {
    rapidjson::MemoryStream memory(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(memory);
    ExactNumbers numbers{handler, problem};
    rapidjson::Reader reader;
    result = reader.Parse<kFlags>(in, numbers);
    return !result.IsError();
  };
  doc.Populate(generate);
  if (result.IsError()) {
    JsonTextError error;
    Locate(text, result.Offset(), error);
    error.problem = !problem.empty() ? problem : rapidjson::GetParseError_En(result.Code());
    throw error;
  }
}

Json ConvertJsonValue(const rapidjson::Value& value) { return Convert(value, 0); }
