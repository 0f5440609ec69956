#include "engine/scene/JsonText.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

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
    case rapidjson::kNullType: return nullptr;
    case rapidjson::kFalseType: return false;
    case rapidjson::kTrueType: return true;
    case rapidjson::kStringType: return std::string(v.GetString(), v.GetStringLength());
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
        if (twice) throw JsonTextError{0, 0, "the key \"" + std::string(key) + "\" appears twice in one object"};
        members.emplace_back(std::string(key), Convert(m.value, depth + 1));
      }
      return o;
    }
  }
  return nullptr;
}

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
  doc.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag |
            rapidjson::kParseIterativeFlag>(text.data(), text.size());
  if (doc.HasParseError()) {
    JsonTextError error;
    Locate(text, doc.GetErrorOffset(), error);
    error.problem = rapidjson::GetParseError_En(doc.GetParseError());
    throw error;
  }
}

Json ConvertJsonValue(const rapidjson::Value& value) { return Convert(value, 0); }
