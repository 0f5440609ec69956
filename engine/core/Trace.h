// The run trace: one JSON object per line, each with the frame number and the
// game time, for headless runs and their comparisons. It records
//   - every log line:    {"frame":3,"time":0.05,"kind":"log","level":"info","text":"..."}
//   - events written by modules, e.g. scene loads (the scene module writes
//                        {"frame":..,"time":..,"kind":"scene","name":"Stage1","buildIndex":1})
//   - registered values: {"frame":..,"time":..,"kind":"value","name":"screenState","value":1}
//     sampled at the end of every frame and written when they first read and
//     whenever they change.
// No wall-clock value is ever written, so the same input script and frame
// time give the same trace byte for byte. Keys keep the order shown.
//
// Writing and registering: main thread. Log lines may come from any thread
// (they are written under a lock, in the order the log receives them).
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class Trace {
 public:
  using ValueId = int32_t;

  // Starts writing to `out` (which must outlive the trace or Close()).
  static void Open(std::ostream& out);
  // Starts writing to a file (truncated). Throws std::runtime_error naming
  // the path when it cannot be opened, or when it names one of `inputs` (the
  // files the program reads: the same file by any name) or a file inside one
  // of them that is a folder; such a path is never opened, so nothing the
  // program reads is truncated.
  static void OpenFile(const std::string& path, const std::vector<std::string>& inputs = {});
  // Flushes and stops. Safe when not open. A failed flush is kept as the
  // write error.
  static void Close();
  // Writes what is buffered to the file now (a windowed run does it every
  // frame, so that the trace can be read while the game runs). Safe when not open.
  static void Flush();
  static bool isOpen();
  // "" while every line has been written; else the first failure, naming the
  // file ("trace file 'out.jsonl': writing failed: No space left on device").
  // Kept until the next Open. Any thread.
  static std::string WriteError();

  // One event line: {"frame", "time", "kind": kind, then the members of
  // `fields` in their order}. Ignored when the trace is closed. `fields`
  // must be an object (std::invalid_argument otherwise).
  static void Write(std::string_view kind,
                    const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

  // A value sampled at the end of every frame (works whether or not the trace
  // is open, so registrations made before Open count). The getter must not
  // throw; one that does ends the registration with an error in the log.
  // Registrations that share a name trace one value: the oldest one still
  // registered is sampled, the others stand by until it is unregistered.
  static ValueId RegisterValue(std::string name, std::function<nlohmann::ordered_json()> getter);
  static void UnregisterValue(ValueId id);

  // Whether log lines written by threads other than the one that opened the
  // trace are traced (default: yes). Worker threads log at moments that
  // depend on the machine, so runs that must repeat byte for byte (the
  // headless runner's trace) leave them out; the console still shows them.
  static void SetLinesFromOtherThreads(bool keep);

  // Removes every registration and closes the trace (Engine::Reset calls it).
  static void Reset();
};
