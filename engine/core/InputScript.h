// A scripted input for headless runs, from JSON:
//
//   { "events": [
//       { "time": 0.5, "type": "pointerDown", "x": 540, "y": 960 },
//       { "time": 0.6, "type": "pointerMove", "x": 700, "y": 960 },
//       { "frame": 40, "type": "pointerUp",   "x": 700, "y": 960, "button": 0 },
//       { "time": 1.0, "type": "keyDown", "key": "Space" },
//       { "time": 1.1, "type": "keyUp",   "key": "Space" },
//       { "time": 2.0, "type": "pause" }, { "time": 3.0, "type": "resume" } ] }
//
// (a bare array of events is accepted too). Each event has either "time" in
// seconds since the run began, unscaled (delivered at the first frame whose
// Time::unscaledTime has reached it) or "frame" (delivered at that Time::frameCount). Positions are
// pixels, bottom-left origin; "button" defaults to 0. Events of one frame are
// delivered in file order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Input.h"

struct ScriptedInputEvent {
  enum class Kind { Input, Pause, Resume };
  Kind kind = Kind::Input;
  InputEvent input;       // for Kind::Input
  double time = -1.0;     // seconds, or -1 when `frame` is used
  int32_t frame = -1;     // frame number, or -1 when `time` is used
};

struct InputScript {
  std::vector<ScriptedInputEvent> events;

  // Throws std::invalid_argument naming the event index and the member that
  // is wrong (bad JSON, unknown type or key, missing or non-finite position,
  // negative time or frame, both or neither of time/frame). A key an event
  // of its type does not take, or a key beside "events", is an error too.
  static InputScript Parse(const std::string& jsonText, const std::string& sourceName = "input script");
  // As Parse; std::runtime_error when the file cannot be read.
  static InputScript Load(const std::string& path);
};
