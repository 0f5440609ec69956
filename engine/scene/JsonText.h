// Fast parsing of scene and template files into the JSON values the field
// codecs read. RapidJSON tokenises (several times faster than building the
// value tree directly), then the tree is built in one pass; a 1 000-object
// scene spends most of its load time here.
//
// Comments (// and /* */) are allowed; invalid UTF-8, NaN/Infinity, trailing
// text, keys given twice in one object and nesting deeper than 256 levels are
// errors. Thread-safe (no shared state).
#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/document.h>

#include "engine/scene/FieldCodec.h"

struct JsonTextError {
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 1-based, in bytes
  std::string problem;
};

// The tokenised text. Walking it directly (for the structure of a file) and
// converting only the parts the codecs read is cheaper than converting all.
// Throws JsonTextError for malformed text.
void ParseJsonText(const std::string& text, rapidjson::Document& out);
// Throws JsonTextError for keys given twice and nesting past the limit.
Scindra::Serialization::Json ConvertJsonValue(const rapidjson::Value& value);
// Both steps. Throws JsonTextError.
Scindra::Serialization::Json ParseJsonText(const std::string& text);
