/*
 * Sends every log call through Write, which prints to stderr through spdlog while the console is
 * on, then hands the line to each registered listener. The logger, listener list and console flag
 * sit in one shared state built on first use. LogCapture is itself such a listener: it registers
 * on construction, copies lines into its own locked list, and unregisters before that list is
 * freed.
 */
#include "engine/log/Debug.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

struct ListenerEntry {
  int id;
  Debug::Listener fn;
  void* user;
};

struct LogState {
  std::mutex mutex;
  std::vector<ListenerEntry> listeners;
  int nextId = 1;
  // Atomic because Write reads it before taking the mutex.
  std::atomic<bool> console{true};
  std::shared_ptr<spdlog::logger> logger;

  LogState() {
    logger = spdlog::stderr_color_mt("scindra");
    logger->set_pattern("[%l] %v");
    logger->set_level(spdlog::level::info);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Debug::Log(std::string_view message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }

void Debug::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  if (s.console.load(std::memory_order_relaxed)) {
    switch (level) {
      case LogLevel::Info:
        // The text is passed as an argument, not as the format string, so braces in a message
        // print as they are.
        s.logger->info("{}", message);
        break;
      case LogLevel::Warning:
        s.logger->warn("{}", message);
        break;
      case LogLevel::Error:
        s.logger->error("{}", message);
        break;
    }
  }
  // Listeners are called under the lock so that one removed during a call is
  // never called afterwards; a listener must not log itself.
  std::lock_guard<std::mutex> lock(s.mutex);
  for (const ListenerEntry& l : s.listeners) l.fn(l.user, level, message);
}

int Debug::AddListener(Listener listener, void* user) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Ids count up and freed ones are not handed out again, so a stale id removes nothing.
  const int id = s.nextId++;
  s.listeners.push_back({id, listener, user});
  return id;
}

void Debug::RemoveListener(int id) {
  LogState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::erase_if(s.listeners, [id](const ListenerEntry& l) { return l.id == id; });
}

void Debug::SetConsoleEnabled(bool enabled) { State().console.store(enabled); }

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<Entry> entries;
};

// state_ is declared before id_ and so is set first: another thread may reach OnLine before
// AddListener has returned.
LogCapture::LogCapture() : state_(new State), id_(Debug::AddListener(&LogCapture::OnLine, this)) {}

LogCapture::~LogCapture() {
  // Blocks while Write is delivering a line, as both take the same mutex. Afterwards OnLine can no
  // longer reach state_, so the delete must come second.
  Debug::RemoveListener(id_);
  delete state_;
}

void LogCapture::OnLine(void* user, LogLevel level, std::string_view message) {
  auto* self = static_cast<LogCapture*>(user);
  // Taken while Write still holds the log's mutex, so code holding this one must not log.
  std::lock_guard<std::mutex> lock(self->state_->mutex);
  self->state_->entries.push_back({level, std::string(message)});
}

std::vector<LogCapture::Entry> LogCapture::Entries() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->entries;
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return static_cast<int>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                        [&](const Entry& e) { return e.text == text; }));
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->entries.clear();
}
