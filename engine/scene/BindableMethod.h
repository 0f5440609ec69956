// One public method of a component type that scene files may bind a UI event
// to (a button's onClick, an event trigger's entries), as the component type
// registers it once with SCINDRA_METHODS (engine/reflect/SerializedFields.h).
//
// A method takes no argument, or one reference to the event's data
// (BaseEventData& or a class derived from it, such as PointerEventData&).
// Main thread only.
#pragma once

#include <functional>
#include <string>

class Component;
class BaseEventData;

struct BindableMethod {
  std::string name;
  // Calls a method that takes no argument; empty for a method that takes the
  // event's data.
  std::function<void(Component&)> noArgument;
  // Calls a method that takes the event's data. A method taking a derived
  // class (PointerEventData&) is called only with data of that class; other
  // data is logged as an error and the call skipped.
  std::function<void(Component&, BaseEventData&)> withEventData;
  // The argument's readable type ("PointerEventData"), for messages; empty
  // for a method without argument.
  std::string argumentType;
};
