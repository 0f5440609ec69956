// A notification with several receivers, called in the order they were
// added; invoking an empty one does nothing. Receivers added during an
// invocation are first called by the next one; a receiver removed during an
// invocation is not called after its removal. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class... Args>
class Multicast {
 public:
  using Receiver = std::function<void(Args...)>;
  using Id = int64_t;

  // Returns an id for Remove (never 0). An empty receiver is ignored (0).
  Id Add(Receiver receiver) {
    if (!receiver) return 0;
    const Id id = ++lastId_;
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(receiver), true}));
    return id;
  }
  Multicast& operator+=(Receiver receiver) {
    Add(std::move(receiver));
    return *this;
  }
  void Remove(Id id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->alive = false;
        entries_.erase(it);
        return;
      }
    }
  }
  void Clear() {
    for (auto& entry : entries_) entry->alive = false;
    entries_.clear();
  }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

  void Invoke(Args... args) const {
    if (entries_.empty()) return;
    const std::vector<std::shared_ptr<Entry>> snapshot = entries_;
    for (const auto& entry : snapshot) {
      if (entry->alive) entry->receiver(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Id id;
    Receiver receiver;
    bool alive;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
  Id lastId_ = 0;
};
