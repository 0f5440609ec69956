// Where a scripted click presses a widget named by its object: the centre of
// the drawn rectangle of the active object of that name that takes clicks or
// presses (an IPointerClickHandler or IPointerDownHandler: Button, Toggle,
// Dropdown, EventTrigger, ...). Serves the input scripts' "click" events
// (engine/core/InputScript.h); the EventSystem installs it in the headless
// runner when it is enabled. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/math/Vector2.h"

namespace UIClickTarget {

// Screen pixels (bottom-left origin), or nothing with the reason in `error`.
// The rectangle is that of the object's own graphic, else that of the first
// graphic drawn below it. Among several active objects of that name, the
// first created that takes the pointer.
std::optional<Vector2> Find(const std::string& objectName, std::string& error);

}  // namespace UIClickTarget
