// The whole screen cycle as a player or a script meets it: the scindra
// program, headless, on the start scene over the stage stand-ins, with an
// input script that presses the buttons by their object names.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scindra/ScindraApp.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class ProgramCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "assets");
    fs::copy_file(SCINDRA_ASSETS "/ProjectSettings.json", dir_ / "assets/ProjectSettings.json");
    // Linked and not copied: the resources are the project's own, and only the build list differs.
    fs::create_directory_symlink(SCINDRA_ASSETS "/Resources", dir_ / "assets/Resources");
    // The order matters: the entry at index 1 is stage 1 and the one at index 2 is stage 2. The
    // asset macros must be string literals, since they are joined to their neighbours at compile
    // time.
    Write("assets/BuildList.json",
          std::string(R"({"scenes": [")") + SCINDRA_ASSETS "/Scenes/Start.scene.json\", \"" +
              SCINDRA_UI_TEST_SCENES "/StandIn.scene.json\", \"" SCINDRA_UI_TEST_SCENES
                                     "/StandInWithDispatcher.scene.json\"]}");
    // Keeps the run apart from preferences stored on the machine, so that it begins at stage 1.
    PreferenceStore::OpenInMemory();
  }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

  std::string Run(const std::vector<std::string>& extra) {
    std::vector<std::string> args{"--headless", "--assets", (dir_ / "assets").string(), "--trace",
                                  (dir_ / "trace.jsonl").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream err;
    EXPECT_EQ(RunScindra(ParseScindraArguments(args), err), 0) << err.str();
    std::ifstream in(dir_ / "trace.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  Scindra::Testing::TempFolder folder_;
  // Refers into folder_, and must therefore stay declared after it.
  const fs::path& dir_ = folder_.Path();
};

// The pieces of the trace that tell the cycle, in order.
std::vector<std::string> Story(const std::string& trace) {
  std::vector<std::string> story;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    // Looks for each key once per line. A hit yields the key together with its value, up to the
    // next quote, comma or brace: a state line gives "name":"screenState","value":4 without what
    // follows. This is why the expected pieces lack their closing quote.
    for (const char* key : {R"("name":"screenState","value":)", R"("kind":"scene","name":")",
                            R"("name":"ui.levelLabel","value":")", "input script: click '"}) {
      const size_t at = line.find(key);
      if (at == std::string::npos) continue;
      const size_t from = at + std::strlen(key);
      story.push_back(line.substr(at, line.find_first_of("\",}'", from) - at));
    }
  }
  return story;
}

}  // namespace

TEST_F(ProgramCycle, SplashGameClearNextFailedRestartRetryByButtonNames) {
  // The times follow the screens. The splash ends at about 3 s, so play is on at 3.5. The clear
  // panel comes 1.2 s after that press, at about 4.7, before the press at 5.2. The failed panel
  // comes at about 6.8, before the press at 7.2.
  Write("cycle.json", R"({"events": [
    {"time": 3.5, "type": "click", "object": "DebugClearButton"},
    {"time": 5.2, "type": "click", "object": "NextButton"},
    {"time": 5.6, "type": "click", "object": "DebugFailButton"},
    {"time": 7.2, "type": "click", "object": "RestartButton"},
    {"time": 7.6, "type": "click", "object": "RetryButton"}]})");
  // The development switch is needed for the two debug buttons, and the frames must last beyond
  // the final press at 7.6 s.
  const std::string trace =
      Run({"--development", "--frames", "500", "--input", (dir_ / "cycle.json").string()});
  // States appear as numbers: 4 splash, 0 game, 1 clear, 2 failed. The restart brings no label
  // piece, as the number stays 002, and the final retry brings no state piece, as the state is
  // Game already.
  const std::vector<std::string> expected{R"("kind":"scene","name":"Start)",
                                          R"("name":"screenState","value":4)",
                                          R"("name":"ui.levelLabel","value":"LEVEL 001)",
                                          R"("kind":"scene","name":"StandIn)",
                                          R"("name":"screenState","value":0)",
                                          "input script: click 'DebugClearButton",
                                          R"("name":"screenState","value":1)",
                                          "input script: click 'NextButton",
                                          R"("kind":"scene","name":"StandInWithDispatcher)",
                                          R"("name":"screenState","value":0)",
                                          R"("name":"ui.levelLabel","value":"LEVEL 002)",
                                          "input script: click 'DebugFailButton",
                                          R"("name":"screenState","value":2)",
                                          "input script: click 'RestartButton",
                                          R"("kind":"scene","name":"StandInWithDispatcher)",
                                          R"("name":"screenState","value":0)",
                                          "input script: click 'RetryButton",
                                          R"("kind":"scene","name":"StandInWithDispatcher)"};
  EXPECT_EQ(Story(trace), expected) << trace;
  // The game overlay stays listed while a result panel lies over it.
  EXPECT_NE(trace.find(R"("name":"ui.panels","value":["GameCanvas","ClearCanvas","DebugCanvas"])"),
            std::string::npos);
  EXPECT_NE(trace.find(R"("name":"ui.panels","value":["GameCanvas","FailedCanvas","DebugCanvas"])"),
            std::string::npos);
  EXPECT_EQ(trace.find(R"("level":"error")"), std::string::npos) << trace;
}

// A press on a panel button that is not shown is refused by the script
// runner, as a finger would find nothing there.
TEST_F(ProgramCycle, AHiddenPanelsButtonCannotBePressed) {
  // At 3.5 s the first stage is being played, so the clear panel and its button are hidden.
  Write("early.json", R"({"events": [{"time": 3.5, "type": "click", "object": "NextButton"}]})");
  const std::string trace = Run({"--frames", "240", "--input", (dir_ / "early.json").string()});
  // Shows that the runner did reach the event; without this, the next check would also pass for a
  // script that never ran.
  EXPECT_NE(trace.find("NextButton"), std::string::npos);
  EXPECT_EQ(trace.find(R"("kind":"scene","name":"StandInWithDispatcher")"), std::string::npos) << trace;
}
