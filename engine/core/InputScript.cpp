/*
 * Turns JSON text into a list of scripted events, or throws at the first problem, so a caller
 * never receives a partly read script. For each event, Parse settles the timing first, then the
 * type, then the keys that type allows, and last the values. Load reads a file and hands its text
 * to Parse, with the path as the source name that error messages begin with.
 */
#include "engine/core/InputScript.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using Json = nlohmann::json;

// The index counts from 0, so the first event of a script is "event 0". Since this never returns,
// callers can go on to use the value they have just checked.
[[noreturn]] void Fail(const std::string& source, size_t index, const std::string& what) {
  throw std::invalid_argument(source + ": event " + std::to_string(index) + ": " + what);
}

float Coordinate(const Json& e, const char* member, const std::string& source, size_t index) {
  if (!e.contains(member)) Fail(source, index, std::string("missing \"") + member + "\"");
  const Json& v = e.at(member);
  if (!v.is_number()) Fail(source, index, std::string("\"") + member + "\" must be a number");
  const double d = v.get<double>();
  // The limit keeps the cast to float in range, and whole pixels stay exact, since a float holds
  // every integer up to 16,777,216.
  if (!std::isfinite(d) || std::fabs(d) > 1e7)
    Fail(source, index, std::string("\"") + member + "\" is not a finite pixel position");
  return static_cast<float>(d);
}

// Unknown keys are errors, as in scene files: a misspelt key would otherwise
// be ignored and the event quietly take a default.
void CheckKeys(const Json& object, std::initializer_list<const char*> known, const std::string& where) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (ok) continue;
    std::string list;
    // Joins the names for the message: with "events" and "about" the list reads "events", "about".
    for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + "\"" + k + "\"";
    throw std::invalid_argument(where + ": unknown key \"" + it.key() + "\" (known: " + list + ")");
  }
}

void CheckEventKeys(const Json& e, std::initializer_list<const char*> own, const std::string& source,
                    size_t index) {
  // Every event type accepts these three keys, so callers pass only the extra ones; an empty list
  // still allows them. The type must already be known to be a string, because the error message
  // reads it as one.
  std::vector<const char*> known = {"time", "frame", "type"};
  known.insert(known.end(), own.begin(), own.end());
  for (auto it = e.begin(); it != e.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (ok) continue;
    std::string list;
    for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + "\"" + k + "\"";
    Fail(source, index,
         "unknown key \"" + it.key() + "\" for a \"" + e.at("type").get<std::string>() +
             "\" event (known: " + list + ")");
  }
}

}  // namespace

InputScript InputScript::Parse(const std::string& jsonText, const std::string& source) {
  Json root;
  try {
    root = Json::parse(jsonText);
  } catch (const Json::exception& e) {
    // A syntax error, and also a number too large for a double (1e999).
    throw std::invalid_argument(source + ": not valid JSON (" + e.what() + ")");
  }
  // A pointer lets the bare array and the wrapped form share the code below without copying the
  // array.
  const Json* events = &root;
  if (root.is_object()) {
    if (!root.contains("events")) throw std::invalid_argument(source + ": missing \"events\"");
    CheckKeys(root, {"events", "about"}, source);  // "about": a note on what the script does
    events = &root.at("events");
  }
  if (!events->is_array()) throw std::invalid_argument(source + ": \"events\" must be an array");

  InputScript script;
  for (size_t i = 0; i < events->size(); ++i) {
    const Json& e = (*events)[i];
    if (!e.is_object()) Fail(source, i, "must be an object");
    ScriptedInputEvent event;

    const bool hasTime = e.contains("time");
    const bool hasFrame = e.contains("frame");
    // Equal flags mean both keys are present or both are missing, so one test rejects either case.
    if (hasTime == hasFrame) Fail(source, i, "needs exactly one of \"time\" and \"frame\"");
    if (hasTime) {
      const Json& t = e.at("time");
      // is_number has to come first: get would throw the JSON library's own exception on a string,
      // without the event index.
      if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0.0)
        Fail(source, i, "\"time\" must be a number of seconds >= 0");
      // frame keeps its -1 here, and that is how the runner knows to go by time.
      event.time = t.get<double>();
    } else {
      const Json& f = e.at("frame");
      // A value written as 40.0 is refused, since the parser stores it as floating point. The
      // upper bound keeps the cast to int32_t from changing the number.
      if (!f.is_number_integer() || f.get<int64_t>() < 0 || f.get<int64_t>() > INT32_MAX)
        Fail(source, i, "\"frame\" must be a whole number >= 0");
      event.frame = static_cast<int32_t>(f.get<int64_t>());
    }

    if (!e.contains("type") || !e.at("type").is_string()) Fail(source, i, "missing \"type\" (a string)");
    const std::string type = e.at("type").get<std::string>();
    InputEvent& input = event.input;
    if (type == "pointerDown" || type == "pointerMove" || type == "pointerUp") {
      input.type = type == "pointerDown"   ? InputEvent::Type::PointerDown
                   : type == "pointerMove" ? InputEvent::Type::PointerMove
                                           : InputEvent::Type::PointerUp;
      // Checked before the coordinates, so a misspelt "X" is reported as an unknown key and not as
      // a missing "x".
      CheckEventKeys(e, {"x", "y", "button"}, source, i);
      input.position = {Coordinate(e, "x", source, i), Coordinate(e, "y", source, i)};
      if (e.contains("button")) {
        const Json& b = e.at("button");
        // The same range that Input::QueueEvent enforces; testing it here reports a bad button on
        // loading instead of in the middle of a run.
        if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() >= Input::kPointerButtons)
          Fail(source, i, "\"button\" must be 0, 1 or 2");
        input.button = static_cast<int32_t>(b.get<int64_t>());
      }
    } else if (type == "keyDown" || type == "keyUp") {
      CheckEventKeys(e, {"key"}, source, i);
      input.type = type == "keyDown" ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
      if (!e.contains("key") || !e.at("key").is_string()) Fail(source, i, "missing \"key\" (a key name)");
      const std::string name = e.at("key").get<std::string>();
      const std::optional<KeyCode> key = KeyCodeFromName(name);
      // "None" is a name the table knows, so it needs its own rejection.
      if (!key || *key == KeyCode::None) Fail(source, i, "unknown key \"" + name + "\"");
      input.key = *key;
    } else if (type == "click") {
      CheckEventKeys(e, {"object"}, source, i);
      event.kind = ScriptedInputEvent::Kind::Click;
      // Only a non-empty name is required. Whether such an object exists is decided when the click
      // falls due, because it may not be there yet on loading.
      if (!e.contains("object") || !e.at("object").is_string() || e.at("object").get<std::string>().empty())
        Fail(source, i, "missing \"object\" (the name of the object to click)");
      event.object = e.at("object").get<std::string>();
    } else if (type == "pause") {
      CheckEventKeys(e, {}, source, i);
      event.kind = ScriptedInputEvent::Kind::Pause;
    } else if (type == "resume") {
      CheckEventKeys(e, {}, source, i);
      event.kind = ScriptedInputEvent::Kind::Resume;
    } else {
      Fail(source, i, "unknown type \"" + type + "\"");
    }
    // Each array element adds exactly one event, so a position in this list equals the index in
    // the file, and the runner's messages about a click use the same number.
    script.events.push_back(event);
  }
  return script;
}

InputScript InputScript::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("input script '" + path + "' cannot be read");
  std::ostringstream text;
  // An empty file gives empty text, which Parse then rejects as invalid JSON.
  text << in.rdbuf();
  return Parse(text.str(), path);
}
