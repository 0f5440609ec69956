// Pointer and keyboard state of the current frame. Events are queued by the
// window (SDL) or by a headless input script and become the frame's state at
// the Input point of the next Engine::Frame; so "down this frame" is true for
// exactly one frame. A press and a release inside one frame read as both
// down and up that frame (and not held).
//
// Pointer positions are in pixels with (0, 0) at the bottom-left corner of
// the screen, x to the right, y up. On a touch screen the first finger is
// pointer button 0; the touches mirror that finger.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

enum class KeyCode : int32_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow = 273,
  DownArrow,
  RightArrow,
  LeftArrow,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  RightShift = 303,
  LeftShift,
  RightControl,
  LeftControl,
  RightAlt,
  LeftAlt,
  Mouse0 = 323,
  Mouse1,
  Mouse2,
};

// "Space", "A", "Alpha1", "Escape", "LeftArrow", ... (the enumerator names);
// empty for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
const char* KeyCodeName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int32_t fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
  enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
  Type type = Type::PointerMove;
  int32_t button = 0;  // pointer events: 0 left / first finger, 1 right, 2 middle
  Vector2 position;    // pointer events, pixels
  KeyCode key = KeyCode::None;
};

class Input {
 public:
  static constexpr int32_t kPointerButtons = 3;

  // Buttons outside 0 ... 2 read false.
  static bool GetMouseButtonDown(int32_t button);
  static bool GetMouseButton(int32_t button);
  static bool GetMouseButtonUp(int32_t button);
  // Pixels; z is always 0.
  static Vector3 mousePosition();

  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();

  // 1 while pointer 0 is down or released this frame, else 0.
  static int32_t touchCount();
  // Throws std::out_of_range for an index outside 0 ... touchCount - 1.
  static Touch GetTouch(int32_t index);

  // Feeding (window, input scripts, tests): takes effect at the next frame's
  // Input point. Events with a position that is not finite are rejected
  // (std::invalid_argument); a button outside 0 ... 2 likewise.
  static void QueueEvent(const InputEvent& event);
  static void ClearQueue();
};
