/*
 * Keeps the pointer and key state of the current frame in one process-wide InputState. QueueEvent
 * validates events and only stores them; ApplyQueuedInput later clears the previous frame's edges
 * and replays the queue in order, and the getters read the result. The touch calls present pointer
 * button 0 as a single finger. A separate table translates between key names and key codes.
 */
#include "engine/core/Input.h"

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Checks.h"

namespace {

// The held fields persist from frame to frame, while the down and up fields are edges that
// ApplyQueuedInput clears each time it runs.
struct InputState {
  bool held[Input::kPointerButtons] = {};
  bool down[Input::kPointerButtons] = {};
  bool up[Input::kPointerButtons] = {};
  Vector2 position;
  Vector2 previousPosition;
  std::set<KeyCode> keysHeld, keysDown, keysUp;
  std::vector<InputEvent> queue;
};

InputState& State() {
  static InputState state;
  return state;
}

bool ValidButton(int32_t button) { return button >= 0 && button < Input::kPointerButtons; }

struct KeyName {
  KeyCode key;
  const char* name;
};

// Built once, on the first lookup. Digits, letters and function keys are filled in by loops that
// rely on their KeyCode values being consecutive.
const std::vector<KeyName>& KeyNames() {
  static const std::vector<KeyName> names = [] {
    std::vector<KeyName> n = {{KeyCode::None, "None"},
                              {KeyCode::Backspace, "Backspace"},
                              {KeyCode::Tab, "Tab"},
                              {KeyCode::Return, "Return"},
                              {KeyCode::Escape, "Escape"},
                              {KeyCode::Space, "Space"},
                              {KeyCode::Delete, "Delete"},
                              {KeyCode::UpArrow, "UpArrow"},
                              {KeyCode::DownArrow, "DownArrow"},
                              {KeyCode::RightArrow, "RightArrow"},
                              {KeyCode::LeftArrow, "LeftArrow"},
                              {KeyCode::RightShift, "RightShift"},
                              {KeyCode::LeftShift, "LeftShift"},
                              {KeyCode::RightControl, "RightControl"},
                              {KeyCode::LeftControl, "LeftControl"},
                              {KeyCode::RightAlt, "RightAlt"},
                              {KeyCode::LeftAlt, "LeftAlt"},
                              {KeyCode::Mouse0, "Mouse0"},
                              {KeyCode::Mouse1, "Mouse1"},
                              {KeyCode::Mouse2, "Mouse2"}};
    static const char* const digits[] = {"Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
                                         "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9"};
    // Alpha0 is 48, so i = 3 gives 51, which is Alpha3.
    for (int i = 0; i < 10; ++i) n.push_back({static_cast<KeyCode>(48 + i), digits[i]});
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    // A is 97, so i = 2 gives 99, which is C. Changing the enum's values means changing these
    // bases too.
    for (int i = 0; i < 26; ++i) n.push_back({static_cast<KeyCode>(97 + i), letters[i]});
    static const char* const functions[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                            "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i) n.push_back({static_cast<KeyCode>(282 + i), functions[i]});
    return n;
  }();
  return names;
}

}  // namespace

// The match is exact and case-sensitive. "None" is in the table and yields KeyCode::None, so a
// caller that needs a real key must test for it.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  for (const KeyName& k : KeyNames())
    if (name == k.name) return k.key;
  return std::nullopt;
}

// "None" is the answer both for KeyCode::None and for a code without an entry. The pointer refers
// to a string literal and never expires.
const char* KeyCodeName(KeyCode key) {
  for (const KeyName& k : KeyNames())
    if (k.key == key) return k.name;
  return "None";
}

namespace engine_detail {

// Also drops queued events, and forgets held buttons and keys without giving them an up edge.
void ResetInput() { State() = InputState{}; }

void ApplyQueuedInput() {
  InputState& s = State();
  // Edges go first, even when the queue is empty; otherwise a press would read as "down this
  // frame" again in the next one.
  for (int b = 0; b < Input::kPointerButtons; ++b) s.down[b] = s.up[b] = false;
  s.keysDown.clear();
  s.keysUp.clear();
  // Saved before any event is applied, so a touch's delta spans the whole frame: from x = 100,
  // moves to 110 and then 130 give 30.
  s.previousPosition = s.position;
  // The queue is emptied before the replay, so each event is applied once.
  std::vector<InputEvent> events = std::move(s.queue);
  s.queue.clear();
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        s.position = e.position;
        // Only a change from released to held makes an edge, so a repeated press while held adds
        // none. A release later in the same frame leaves this flag set.
        if (!s.held[e.button]) s.down[e.button] = true;
        s.held[e.button] = true;
        break;
      case InputEvent::Type::PointerMove:
        s.position = e.position;
        break;
      case InputEvent::Type::PointerUp:
        s.position = e.position;
        // A release without an earlier press moves the pointer but sets no up edge.
        if (s.held[e.button]) s.up[e.button] = true;
        s.held[e.button] = false;
        break;
      case InputEvent::Type::KeyDown:
        // Same rule as for buttons: repeated KeyDown events for a held key produce a single edge.
        if (!s.keysHeld.count(e.key)) s.keysDown.insert(e.key);
        s.keysHeld.insert(e.key);
        break;
      case InputEvent::Type::KeyUp:
        if (s.keysHeld.count(e.key)) s.keysUp.insert(e.key);
        s.keysHeld.erase(e.key);
        break;
    }
  }
}

}  // namespace engine_detail

// The range test must come first in these three getters, since it guards the array index.
bool Input::GetMouseButtonDown(int32_t button) { return ValidButton(button) && State().down[button]; }
bool Input::GetMouseButton(int32_t button) { return ValidButton(button) && State().held[button]; }
bool Input::GetMouseButtonUp(int32_t button) { return ValidButton(button) && State().up[button]; }
Vector3 Input::mousePosition() { return {State().position.x, State().position.y, 0.0f}; }

bool Input::GetKeyDown(KeyCode key) { return State().keysDown.count(key) != 0; }
bool Input::GetKey(KeyCode key) { return State().keysHeld.count(key) != 0; }
bool Input::GetKeyUp(KeyCode key) { return State().keysUp.count(key) != 0; }
// Pointer buttons count as keys here. The three indices are written out, so they must follow
// kPointerButtons if it changes.
bool Input::anyKeyDown() {
  const InputState& s = State();
  return !s.keysDown.empty() || s.down[0] || s.down[1] || s.down[2];
}

int32_t Input::touchCount() {
  const InputState& s = State();
  // The release frame still counts as a touch, which lets a caller read the Ended phase before the
  // finger disappears.
  return (s.held[0] || s.up[0]) ? 1 : 0;
}

Touch Input::GetTouch(int32_t index) {
  // With at most one touch, 0 is the only index that can pass, and it too throws while there is no
  // touch.
  Check::Index(index, touchCount(), "Input::GetTouch");
  const InputState& s = State();
  Touch touch;
  touch.fingerId = 0;
  touch.position = s.position;
  touch.deltaPosition = {s.position.x - s.previousPosition.x, s.position.y - s.previousPosition.y};
  // Edges win over movement: a finger that lands or lifts while moving reports Began or Ended,
  // with its delta still filled in. A tap within one frame reports Began.
  if (s.down[0])
    touch.phase = TouchPhase::Began;
  else if (s.up[0])
    touch.phase = TouchPhase::Ended;
  else if (touch.deltaPosition.x != 0.0f || touch.deltaPosition.y != 0.0f)
    touch.phase = TouchPhase::Moved;
  else
    touch.phase = TouchPhase::Stationary;
  return touch;
}

void Input::QueueEvent(const InputEvent& event) {
  const bool pointer = event.type == InputEvent::Type::PointerDown ||
                       event.type == InputEvent::Type::PointerMove ||
                       event.type == InputEvent::Type::PointerUp;
  // ApplyQueuedInput indexes its arrays with the button unchecked, so a bad one has to be stopped
  // here. Key events skip the checks because their position and button are never read.
  if (pointer) {
    Check::Argument(std::isfinite(event.position.x) && std::isfinite(event.position.y),
                    "Input::QueueEvent: the pointer position is not finite");
    Check::Argument(ValidButton(event.button), "Input::QueueEvent: the pointer button must be 0, 1 or 2",
                    event.button);
  }
  State().queue.push_back(event);
}

// Drops only the waiting events; what is currently held or down stays as it is.
void Input::ClearQueue() { State().queue.clear(); }
