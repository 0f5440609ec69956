// The log: plain text lines at three levels, safe to call from any thread
// (the cut workers log from their own threads).
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

class Debug {
 public:
  // Thread-safe. Writes one line at the given level.
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Thread-safe. Listeners see every line after it is written; used by the
  // headless trace. Returns an id for RemoveListener.
  using Listener = void (*)(void* user, LogLevel level, std::string_view message);
  static int AddListener(Listener listener, void* user);
  static void RemoveListener(int id);

  // Console output can be silenced (tests, benchmarks); listeners still hear.
  static void SetConsoleEnabled(bool enabled);
};

// Records every line written while it lives, for tests. Thread-safe.
class LogCapture {
 public:
  struct Entry {
    LogLevel level;
    std::string text;
    bool operator==(const Entry&) const = default;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Entry> Entries() const;
  // How many lines equal `text` exactly.
  int Count(std::string_view text) const;
  void Clear();

 private:
  static void OnLine(void* user, LogLevel level, std::string_view message);
  struct State;
  State* state_;
  int id_;
};
