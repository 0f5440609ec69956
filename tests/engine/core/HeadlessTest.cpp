// Headless runs: input scripts, per-frame input state, the trace, and the
// same trace for the same script.
#include <fstream>
#include <sstream>

#include "CoreTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Input.h"
#include "engine/core/RealtimeLoop.h"
#include "engine/core/Trace.h"

namespace {

// Logs what the pointer and keys do, and traces a counter.
class Probe : public Script {
 public:
  // Counts presses; the trace reads it through the function registered in Start.
  int taps = 0;
  void Start() override {
    // The function captures a handle and not this, because the registration may outlive the probe;
    // a destroyed probe then reads as -1. Registering in Start puts the first value, 0, into the
    // trace of frame 1.
    Trace::RegisterValue("taps",
                         [h = Handle<Probe>(this)] { return nlohmann::ordered_json(h ? h->taps : -1); });
  }
  void Update() override {
    // Press, release and key are tested independently, without else, so several of them can be
    // logged in one frame.
    if (Input::GetMouseButtonDown(0)) {
      ++taps;
      const Vector3 p = Input::mousePosition();
      Debug::Log("down at " + std::to_string(static_cast<int>(p.x)) + "," +
                 std::to_string(static_cast<int>(p.y)));
    }
    if (Input::GetMouseButtonUp(0)) Debug::Log("up");
    if (Input::GetKeyDown(KeyCode::Space)) Debug::Log("space");
  }
  void OnApplicationPause(bool paused) override { Debug::Log(paused ? "paused" : "resumed"); }
};

// A timed event is delivered in the first frame whose clock has reached it: at 60 frames per
// second 0.1 s falls in frame 6, 0.3 s in frame 18 and 0.5 s in frame 30. The release names its
// frame directly, which fits between the timed ones because frame 15 is 0.25 s. The move at 0.2 s
// leaves no line, as the probe does not log moves.
const char* kScript = R"({ "events": [
  { "time": 0.1, "type": "pointerDown", "x": 10, "y": 20 },
  { "time": 0.2, "type": "pointerMove", "x": 30, "y": 20 },
  { "frame": 15, "type": "pointerUp", "x": 30, "y": 20 },
  { "time": 0.3, "type": "keyDown", "key": "Space" },
  { "time": 0.4, "type": "pause" },
  { "time": 0.5, "type": "resume" }
] })";

// Each run starts from a reset engine, so frame numbers and objects do not carry over. The trace
// writes into a local stream and is closed before that stream goes away. The scene entry is
// written by hand after the last frame and so bears frame 40.
std::string RunOnce() {
  Engine::Reset();
  std::ostringstream out;
  Trace::Open(out);
  GameObject::Create("probe")->AddComponent<Probe>();
  HeadlessRunner runner;
  runner.SetInputScript(InputScript::Parse(kScript));
  runner.Run(40);
  Trace::Write("scene", {{"name", "Stage1"}, {"buildIndex", 1}});
  Trace::Close();
  return out.str();
}

// Two runs are compared with each other, then the first with a written list, so a change that
// alters both runs alike is noticed too.
TEST_F(EngineTest, SameScriptGivesTheSameTraceByteForByte) {
  const std::string first = RunOnce();
  const std::string second = RunOnce();
  EXPECT_EQ(first, second);
  std::istringstream lines(first);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // Frame n of 1/60 s (a float) ends at n * 0.01666666753590107 s.
  const std::vector<std::string> expected = {
      R"({"frame":1,"time":0.01666666753590107,"kind":"value","name":"taps","value":0})",
      R"({"frame":6,"time":0.10000000521540642,"kind":"log","level":"info","text":"down at 10,20"})",
      R"({"frame":6,"time":0.10000000521540642,"kind":"value","name":"taps","value":1})",
      R"({"frame":15,"time":0.25000001303851604,"kind":"log","level":"info","text":"up"})",
      R"({"frame":18,"time":0.30000001564621925,"kind":"log","level":"info","text":"space"})",
      R"({"frame":24,"time":0.40000002086162567,"kind":"log","level":"info","text":"paused"})",
      R"({"frame":30,"time":0.5000000260770321,"kind":"log","level":"info","text":"resumed"})",
      R"({"frame":40,"time":0.6666667014360428,"kind":"scene","name":"Stage1","buildIndex":1})",
  };
  // The order within a frame matters as well: in frame 6 the log line precedes the new value of
  // taps, since the value is sampled after Update.
  EXPECT_EQ(all, expected);
}

TEST_F(EngineTest, PointerStateLastsExactlyItsFrame) {
  struct Seen {
    bool down, held, up;
    int touches;
  };
  std::vector<Seen> seen;
  // Samples the input once a frame from inside the loop, because the down and up flags would be
  // gone if read between frames. The vector is declared before the hook and therefore outlives it.
  ScopedHook watch(FramePhase::Timers, "watch", [&] {
    seen.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                    Input::touchCount()});
  });
  HeadlessRunner runner;
  // A bare array of events is accepted as well as an object with an "events" key.
  runner.SetInputScript(InputScript::Parse(R"([
    {"frame": 2, "type": "pointerDown", "x": 1, "y": 1},
    {"frame": 4, "type": "pointerUp", "x": 1, "y": 1},
    {"frame": 6, "type": "pointerDown", "x": 5, "y": 5},
    {"frame": 6, "type": "pointerUp", "x": 5, "y": 5}])"));
  runner.Run(7);
  ASSERT_EQ(seen.size(), 7u);
  // Frames 2 to 4 are press, hold and release; the touch still counts in the frame of its release.
  // In frame 6 press and release arrive together, so down and up are both true while held is
  // false. Frame 7 is clear again.
  const Seen expected[] = {{false, false, false, 0}, {true, true, false, 1},   {false, true, false, 1},
                           {false, false, true, 1},  {false, false, false, 0}, {true, false, true, 1},
                           {false, false, false, 0}};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(seen[i].down, expected[i].down) << "frame " << i + 1;
    EXPECT_EQ(seen[i].held, expected[i].held) << "frame " << i + 1;
    EXPECT_EQ(seen[i].up, expected[i].up) << "frame " << i + 1;
    EXPECT_EQ(seen[i].touches, expected[i].touches) << "frame " << i + 1;
  }
  // The position outlasts the touch and stays at the last event's coordinates.
  EXPECT_EQ(Input::mousePosition(), Vector3(5, 5, 0));
}

TEST_F(EngineTest, BadInputScriptsNameTheProblem) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Events are numbered from 0, so the bad second entry is reported as event 1. The two huge
  // numbers fail at different stages: 1e999 does not fit a double and is rejected by the JSON
  // parser, while 1e300 parses but is too large for a float coordinate.
  const Case cases[] = {
      {"{", "not valid JSON"},
      {R"([{"time": 1e999, "type": "pause"}])", "not valid JSON"},
      {R"({"evts": []})", "missing \"events\""},
      {R"({"events": {}})", "\"events\" must be an array"},
      {R"([42])", "event 0: must be an object"},
      {R"([{"type": "pointerDown", "x": 1, "y": 1}])",
       "event 0: needs exactly one of \"time\" and \"frame\""},
      {R"([{"time": 1, "frame": 2, "type": "pause"}])", "event 0: needs exactly one of"},
      {R"([{"time": -1, "type": "pause"}])", "event 0: \"time\" must be a number of seconds >= 0"},
      {R"([{"frame": 1.5, "type": "pause"}])", "event 0: \"frame\" must be a whole number"},
      {R"([{"time": 0, "type": "pause"}, {"time": 0, "type": "jump"}])", "event 1: unknown type \"jump\""},
      {R"([{"time": 0, "type": "pointerDown", "x": 1}])", "event 0: missing \"y\""},
      {R"([{"time": 0, "type": "pointerDown", "x": "1", "y": 1}])", "event 0: \"x\" must be a number"},
      {R"([{"time": 0, "type": "pointerDown", "x": 1e300, "y": 1}])",
       "event 0: \"x\" is not a finite pixel position"},
      {R"([{"time": 0, "type": "pointerUp", "x": 1, "y": 1, "button": 3}])",
       "event 0: \"button\" must be 0, 1 or 2"},
      {R"([{"time": 0, "type": "keyDown", "key": "Hyper"}])", "event 0: unknown key \"Hyper\""},
      {R"([{"time": 0, "type": "keyDown"}])", "event 0: missing \"key\""},
      // Misspelt keys are errors, not silently defaulted values.
      {R"({"events": [], "evnets": []})", "unknown key \"evnets\" (known: \"events\", \"about\")"},
      {R"([{"time": 0, "type": "pointerUp", "x": 1, "y": 1, "buton": 1}])",
       "event 0: unknown key \"buton\" for a \"pointerUp\" event (known: \"time\", \"frame\", \"type\", "
       "\"x\", \"y\", \"button\")"},
      {R"([{"time": 0, "type": "keyUp", "key": "Space", "x": 1}])", "event 0: unknown key \"x\""},
      {R"([{"frame": 0, "type": "pause", "until": 3}])", "event 0: unknown key \"until\""},
      {R"([{"frame": 0, "type": "click", "objet": "PlayButton"}])", "event 0: unknown key \"objet\""},
  };
  for (const Case& c : cases) {
    try {
      InputScript::Parse(c.json, "swipe.json");
      // Does not end the loop, so the remaining cases are still tried after one was wrongly
      // accepted.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const std::invalid_argument& e) {
      const std::string what = e.what();
      // rfind with position 0 tests for a prefix: the message must begin with the script's name.
      EXPECT_EQ(what.rfind("swipe.json: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
  // A file that cannot be opened is a runtime_error, unlike bad content. A frame step of zero and
  // a pointer position that is not a number are refused as invalid arguments.
  EXPECT_THROW(InputScript::Load("/nonexistent/script.json"), std::runtime_error);
  EXPECT_THROW(HeadlessRunner(0.0f), std::invalid_argument);
  EXPECT_THROW(Input::QueueEvent({InputEvent::Type::PointerDown, 0, {std::nanf(""), 0}}),
               std::invalid_argument);
}

TEST_F(EngineTest, TraceValuesAreWrittenOnChangeOnly) {
  std::ostringstream out;
  int value = 1;
  Trace::RegisterValue("v", [&] { return nlohmann::ordered_json(value); });
  // A getter that throws must spoil neither the frame nor the other values.
  Trace::RegisterValue("broken", []() -> nlohmann::ordered_json { throw std::runtime_error("no"); });
  // Opened after the registrations; the first traced frame writes the value although it has not
  // changed since.
  Trace::Open(out);
  Frames(2);
  value = 2;
  Frames(1);
  value = 3;
  value = 2;  // changed and back within one frame: not seen
  Frames(2);
  Trace::Close();
  std::istringstream lines(out.str());
  std::vector<std::string> values;
  int errors = 0;
  for (std::string line; std::getline(lines, line);) {
    // Value lines are cut at their first comma, which leaves just the frame number, such as
    // {"frame":1.
    if (line.find("\"kind\":\"value\"") != std::string::npos)
      values.push_back(line.substr(0, line.find(',')));
    if (line.find("Traced value 'broken' failed") != std::string::npos) ++errors;
  }
  // Of the five frames, 1 writes the initial value and 3 the change to 2; the others are silent.
  EXPECT_EQ(values, (std::vector<std::string>{R"({"frame":1)", R"({"frame":3)"}));
  // The failing getter is reported once over the five frames, not once per frame.
  EXPECT_EQ(errors, 1);
  EXPECT_THROW(Trace::OpenFile("/nonexistent/dir/trace.jsonl"), std::runtime_error);
  // The fields are merged into the trace line as keys of its object, so an array has no place
  // there.
  EXPECT_THROW(Trace::Write("bad", nlohmann::ordered_json::array()), std::invalid_argument);
}

TEST_F(EngineTest, ValuesRegisteredTwiceUnderOneNameAreTracedOnce) {
  std::ostringstream out;
  // The id is kept because the name alone could not tell the two registrations apart. While both
  // exist the first one supplies the value.
  const Trace::ValueId first = Trace::RegisterValue("state", [] { return nlohmann::ordered_json(1); });
  Trace::RegisterValue("state", [] { return nlohmann::ordered_json(2); });
  Trace::Open(out);
  Frames(1);
  Trace::UnregisterValue(first);  // the other registration takes over
  Frames(1);
  Trace::Close();
  std::istringstream lines(out.str());
  std::vector<std::string> values;
  for (std::string line; std::getline(lines, line);) {
    // The search for "value" with its colon skips the kind, where the same word is followed by a
    // comma, and so lands on the number.
    if (line.find("\"kind\":\"value\"") != std::string::npos)
      values.push_back(line.substr(line.find("\"value\":")));
  }
  EXPECT_EQ(values, (std::vector<std::string>{R"("value":1})", R"("value":2})"}));
}

TEST_F(EngineTest, RealtimeLoopRunsUntilQuit) {
  int frames = 0;
  ScopedHook counter(FramePhase::EndOfFrame, "count", [&] {
    // Quitting from the end of frame 3 lets that frame finish and prevents a fourth.
    if (++frames == 3) Application::Quit();
  });
  int pumps = 0;
  // The limit of 100 is a safety net: if Quit had no effect, the loop would still end and the
  // count of 3 would fail instead of the test hanging.
  RealtimeLoop::Run([&] { return ++pumps < 100; });
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(Time::frameCount(), 3);
  EXPECT_GE(Time::realtimeSinceStartup(), 0.0f);
  // A window that closes ends the loop too.
  Engine::Reset();
  // Cleared so that the second run is counted by itself.
  frames = 0;
  RealtimeLoop::Run([] { return false; });
  EXPECT_EQ(frames, 0);
}

}  // namespace
