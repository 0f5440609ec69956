// A scripted input for headless runs, from JSON:
//
//   { "events": [
//       { "time": 0.5, "type": "pointerDown", "x": 540, "y": 960 },
//       { "time": 0.6, "type": "pointerMove", "x": 700, "y": 960 },
//       { "frame": 40, "type": "pointerUp",   "x": 700, "y": 960, "button": 0 },
//       { "time": 1.0, "type": "keyDown", "key": "Space" },
//       { "time": 1.1, "type": "keyUp",   "key": "Space" },
//       { "time": 2.0, "type": "pause" }, { "time": 3.0, "type": "resume" },
//       { "time": 4.0, "type": "click", "object": "RetryButton" } ] }
//
// (a bare array of events is accepted too; beside "events" the object may
// hold "about", a note on what the script does). Each event has either "time" in
// seconds since the run began, unscaled (delivered at the first frame whose
// Time::unscaledTime has reached it) or "frame" (delivered at that Time::frameCount). Positions are
// pixels, bottom-left origin; "button" defaults to 0. Events of one frame are
// delivered in file order.
//
// "click" presses a UI widget by the name of its object: when the event is
// due, the runner finds the active object of that name that has a widget
// taking clicks or presses (a Button, Toggle, Dropdown, EventTrigger, any
// pointer-down or click handler) and is drawn on a canvas, and sends pointer
// button 0 down at the centre of its drawn rectangle in that frame and up at
// the same place in the next frame, through the normal pointer path: whatever
// is drawn over the widget takes the press instead, as it would a finger's.
// The trace gets the line "input script: click 'RetryButton' at (x, y)". An
// unknown or inactive name, an object without such a widget or not drawn, is
// an error line in the log and the trace naming the event and the object; the
// run goes on. (The UI module answers where an object is: see
// HeadlessRunner::SetClickTargetFinder.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Input.h"

struct ScriptedInputEvent {
  enum class Kind { Input, Pause, Resume, Click };
  Kind kind = Kind::Input;
  InputEvent input;    // for Kind::Input
  std::string object;  // for Kind::Click: the name of the object to press
  double time = -1.0;  // seconds, or -1 when `frame` is used
  int32_t frame = -1;  // frame number, or -1 when `time` is used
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
