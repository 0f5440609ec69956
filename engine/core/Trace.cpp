#include "engine/core/Trace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Time.h"
#include "engine/log/Checks.h"
#include "engine/log/Debug.h"

namespace {

struct TracedValue {
  Trace::ValueId id;
  std::string name;
  std::function<nlohmann::ordered_json()> getter;
  std::optional<nlohmann::ordered_json> last;
};

struct TraceState {
  // Guards `out` and `file`: log lines arrive from any thread.
  std::mutex mutex;
  std::ostream* out = nullptr;
  std::unique_ptr<std::ofstream> file;
  std::string filePath;    // for messages
  std::string writeError;  // the first failure since Open
  // Frame and time as the main thread last published them, for lines that
  // come from other threads.
  std::atomic<int32_t> frame{0};
  std::atomic<double> time{0.0};
  int listenerId = -1;  // main thread only
  // The thread that opened the trace, and whether other threads' lines count.
  std::atomic<std::thread::id> owner{};
  std::atomic<bool> otherThreads{true};
  std::vector<TracedValue> values;  // main thread only
  Trace::ValueId lastValueId = 0;
};

TraceState& State() {
  static TraceState* state = new TraceState();
  return *state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

// Caller holds the mutex. After a failure nothing more is written: the
// trace would have a hole.
void CheckStreamLocked(TraceState& s) {
  if (s.out == nullptr || s.out->good() || !s.writeError.empty()) return;
  const int error = errno;
  s.writeError = "trace file '" + (s.filePath.empty() ? std::string("(stream)") : s.filePath) +
                 "': writing failed" +
                 (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
}

void WriteLineLocked(TraceState& s, const nlohmann::ordered_json& line) {
  if (s.out == nullptr || !s.writeError.empty()) return;
  errno = 0;
  *s.out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  CheckStreamLocked(s);
}

namespace fs = std::filesystem;

// Whether writing `path` would replace `input` (one file by two names) or a
// file inside `input` when that is a folder.
bool WouldReplace(const fs::path& path, const fs::path& input) {
  std::error_code ec;
  if (fs::equivalent(path, input, ec)) return true;
  const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return false;
  const fs::path source = fs::weakly_canonical(fs::absolute(input, ec), ec);
  if (ec) return false;
  if (target == source) return true;
  if (!fs::is_directory(source, ec)) return false;
  auto s = source.begin(), t = target.begin();
  for (; s != source.end() && t != target.end(); ++s, ++t) {
    if (s->empty()) break;  // the trailing "" of a path ending in '/'
    if (*s != *t) return false;
  }
  return true;
}

nlohmann::ordered_json Header(TraceState& s, std::string_view kind) {
  nlohmann::ordered_json line;
  line["frame"] = s.frame.load();
  line["time"] = s.time.load();
  line["kind"] = std::string(kind);
  return line;
}

void PublishClock(TraceState& s) {
  s.frame.store(Time::frameCount());
  s.time.store(Time::timeAsDouble());
}

void OnLogLine(void* user, LogLevel level, std::string_view message) {
  auto& s = *static_cast<TraceState*>(user);
  if (!s.otherThreads.load() && std::this_thread::get_id() != s.owner.load()) return;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.out == nullptr) return;
  nlohmann::ordered_json line = Header(s, "log");
  line["level"] = LevelName(level);
  line["text"] = std::string(message);
  WriteLineLocked(s, line);
}

void StartListening(TraceState& s) {
  if (s.listenerId < 0) s.listenerId = Debug::AddListener(&OnLogLine, &s);
}

}  // namespace

namespace engine_detail {

void PublishTraceClock() { PublishClock(State()); }

// End of every frame: registered values that are new or changed.
void SampleTraceValues() {
  TraceState& s = State();
  PublishClock(s);
  if (!Trace::isOpen()) return;
  // A getter may unregister values; walk by id.
  std::vector<Trace::ValueId> ids;
  for (const TracedValue& v : s.values) ids.push_back(v.id);
  // One name is one value: when several registrations share a name (a module
  // and the program both asking for the screen state), the oldest one still
  // registered is sampled and the others stand by.
  std::vector<std::string> sampled;
  for (Trace::ValueId id : ids) {
    TracedValue* value = nullptr;
    for (TracedValue& v : s.values)
      if (v.id == id) value = &v;
    if (value == nullptr) continue;
    if (std::find(sampled.begin(), sampled.end(), value->name) != sampled.end()) continue;
    sampled.push_back(value->name);
    nlohmann::ordered_json current;
    try {
      current = value->getter();
    } catch (const std::exception& e) {
      const std::string name = value->name;
      Trace::UnregisterValue(id);
      Debug::LogError("Traced value '" + name + "' failed and is no longer traced: " + e.what());
      continue;
    }
    if (value->last && *value->last == current) continue;
    value->last = current;
    std::lock_guard<std::mutex> lock(s.mutex);
    nlohmann::ordered_json line = Header(s, "value");
    line["name"] = value->name;
    line["value"] = current;
    WriteLineLocked(s, line);
  }
}

}  // namespace engine_detail

void Trace::Open(std::ostream& out) {
  Close();
  TraceState& s = State();
  PublishClock(s);
  for (TracedValue& v : s.values) v.last.reset();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.out = &out;
    s.filePath.clear();
    s.writeError.clear();
  }
  s.owner.store(std::this_thread::get_id());
  StartListening(s);
}

void Trace::OpenFile(const std::string& path, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    if (!input.empty() && WouldReplace(path, input)) {
      throw std::runtime_error(
          "Trace: '" + path + "' is " + (fs::is_directory(input) ? "inside " : "") + "'" + input +
          "', which the program reads; the trace would overwrite it (choose another --trace)");
    }
  }
  auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!*file) {
    throw std::runtime_error("Trace: cannot open '" + path + "' for writing: " + std::strerror(errno));
  }
  Open(*file);
  TraceState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.file = std::move(file);
  s.filePath = path;
}

std::string Trace::WriteError() {
  TraceState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.writeError;
}

void Trace::Close() {
  TraceState& s = State();
  // The log calls listeners under its own lock; remove ours before taking
  // the trace lock, never while holding it.
  if (s.listenerId >= 0) {
    Debug::RemoveListener(s.listenerId);
    s.listenerId = -1;
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.out != nullptr && s.writeError.empty()) {
    errno = 0;
    s.out->flush();
    CheckStreamLocked(s);
  }
  if (s.file != nullptr && s.writeError.empty()) {
    errno = 0;
    s.file->close();
    CheckStreamLocked(s);
  }
  s.out = nullptr;
  s.file.reset();
}

void Trace::Flush() {
  TraceState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.out != nullptr) s.out->flush();
}

bool Trace::isOpen() {
  TraceState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.out != nullptr;
}

void Trace::Write(std::string_view kind, const nlohmann::ordered_json& fields) {
  Check::Argument(fields.is_object(), [&] {
    return "Trace::Write: the fields of a '" + std::string(kind) + "' line must be a JSON object";
  });
  TraceState& s = State();
  PublishClock(s);
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.out == nullptr) return;
  nlohmann::ordered_json line = Header(s, kind);
  for (const auto& [key, value] : fields.items()) line[key] = value;
  WriteLineLocked(s, line);
}

Trace::ValueId Trace::RegisterValue(std::string name, std::function<nlohmann::ordered_json()> getter) {
  Check::Argument(static_cast<bool>(getter),
                  [&] { return "Trace::RegisterValue: the value '" + name + "' has no getter"; });
  TraceState& s = State();
  const ValueId id = ++s.lastValueId;
  s.values.push_back({id, std::move(name), std::move(getter), std::nullopt});
  return id;
}

void Trace::UnregisterValue(ValueId id) {
  auto& values = State().values;
  std::erase_if(values, [id](const TracedValue& v) { return v.id == id; });
}

void Trace::Reset() {
  Close();
  State().values.clear();
  State().otherThreads.store(true);
}

void Trace::SetLinesFromOtherThreads(bool keep) { State().otherThreads.store(keep); }
