// Fast parsing of scene and template files. RapidJSON tokenises the text
// (several times faster than building nlohmann values from it); the loader
// walks the file's structure on RapidJSON's tree and converts only the values
// the field codecs read. A 1 000-object scene spent most of its load time in
// parsing before this.
//
// Comments (// and /* */) are allowed; invalid UTF-8, NaN/Infinity, trailing
// text, keys given twice in one object and nesting deeper than 256 levels are
// errors. Thread-safe (no shared state).
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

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
