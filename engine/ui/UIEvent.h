// The notification type of UI widgets (a button's onClick, a toggle's
// onValueChanged(bool), a drop-down's onValueChanged(int), an event-trigger
// entry's callback): listeners are called in the order they were added; an
// event without listeners does nothing when invoked.
//
// A listener added while the event is being invoked is first called by the
// next invocation; one removed meanwhile is not called after its removal. A
// copy of an event (a cloned widget, a copied trigger entry) gets its own
// copies of the listeners: removing one from the copy leaves the original as
// it is.
//
// Scene files can bind an event to methods of components in the same scene
// (the button's "onClick", an event trigger entry's "callback"; the syntax is
// in engine/scene/README.md). Those bound calls run first, in file order, then
// the listeners added in code. A bound call whose component has been
// destroyed is skipped; RemoveAllListeners leaves the bound calls alone. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = int64_t;
  using BoundInvoker = std::function<void(Component&, Args...)>;
  // One call bound in a scene file: a method of a component.
  struct BoundCall {
    Handle<Component> target;
    std::string type;    // the component's registered type name
    std::string method;  // the method's name
    BoundInvoker call;
  };

  UIEvent() = default;
  UIEvent(const UIEvent& other) : bound_(other.bound_), lastId_(other.lastId_) {
    for (const auto& entry : other.entries_)
      entries_.push_back(std::make_shared<Entry>(Entry{entry->id, entry->listener, true}));
  }
  UIEvent& operator=(const UIEvent& other) {
    if (this != &other) {
      UIEvent copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  UIEvent(UIEvent&& other) noexcept = default;
  UIEvent& operator=(UIEvent&& other) noexcept {
    if (this != &other) {
      RemoveAllListeners();
      entries_ = std::move(other.entries_);
      bound_ = std::move(other.bound_);
      lastId_ = other.lastId_;
    }
    return *this;
  }

  // Returns an id for RemoveListener (never 0); an empty listener is ignored (0).
  Id AddListener(Listener listener) {
    if (!listener) return 0;
    const Id id = ++lastId_;
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(listener), true}));
    return id;
  }
  // Unknown ids (and 0) are ignored.
  void RemoveListener(Id id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->alive = false;
        entries_.erase(it);
        return;
      }
    }
  }
  void RemoveAllListeners() {
    for (auto& entry : entries_) entry->alive = false;
    entries_.clear();
  }
  // The listeners added in code (bound calls not counted).
  size_t listenerCount() const { return entries_.size(); }

  // The calls bound in the scene file, in file order.
  const std::vector<BoundCall>& boundCalls() const { return bound_; }
  std::vector<BoundCall>& boundCalls() { return bound_; }

  void Invoke(Args... args) const {
    if (!bound_.empty()) {
      // A copy, for the same reasons as the listeners' snapshot below.
      const std::vector<BoundCall> calls = bound_;
      for (const BoundCall& bound : calls) {
        if (Component* target = bound.target.Get()) bound.call(*target, args...);
      }
    }
    if (entries_.empty()) return;
    // A snapshot: the listeners may add or remove listeners, or destroy the
    // widget that holds this event.
    const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const auto& entry : snapshot) {
      if (entry->alive) entry->listener(args...);
    }
  }

 private:
  struct Entry {
    Id id;
    Listener listener;
    bool alive;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  std::vector<BoundCall> bound_;
  Id lastId_ = 0;
};
