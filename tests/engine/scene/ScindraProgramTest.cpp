// The scindra program, run as a separate process on the sample assets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/engine/scene/TestComponents.h"

namespace {

// Reads in binary mode so that traces can be compared byte for byte. A file that cannot be opened
// yields no text rather than an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the command through the shell, which splits the arguments at spaces and sends the error
// output to errFile, replacing what an earlier run left there. Returns the exit code, or -1 when
// the program did not exit normally, for example when a signal ended it.
int RunProgram(const std::string& arguments, const std::string& errFile) {
  const std::string command = std::string(SCINDRA_PROGRAM) + " " + arguments + " 2>" + errFile;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ScindraProgram, TheSameScriptGivesTheSameTraceByteForByte) {
  scene_test::TempDir dir;
  // Ends in "--trace " so that each run only has to append its own output path.
  const std::string common = std::string("--headless --frames 120 --assets ") + SCINDRA_ASSETS + " --input " +
                             SCINDRA_ASSETS + "/Input/tap.json --trace ";
  ASSERT_EQ(RunProgram(common + dir.path() + "/a.jsonl", dir.path() + "/a.err"), 0)
      << ReadFile(dir.path() + "/a.err");
  ASSERT_EQ(RunProgram(common + dir.path() + "/b.jsonl", dir.path() + "/b.err"), 0)
      << ReadFile(dir.path() + "/b.err");
  const std::string a = ReadFile(dir.path() + "/a.jsonl");
  // Two traces without content would also be equal, so the searches below make sure that the
  // expected records are there.
  EXPECT_EQ(a, ReadFile(dir.path() + "/b.jsonl"));

  // The trace shows the start scene, the scripted tap, the load it asks for
  // and the traced values of both scenes.
  EXPECT_NE(a.find(R"("kind":"scene","name":"Start","buildIndex":0)"), std::string::npos) << a;
  EXPECT_NE(a.find("tap down at (540, 960)"), std::string::npos);
  EXPECT_NE(a.find(R"("kind":"scene","name":"Stage1","buildIndex":1)"), std::string::npos);
  EXPECT_NE(a.find(R"("name":"confetti.rotation")"), std::string::npos);
  EXPECT_NE(a.find(R"("name":"board.rotation")"), std::string::npos);
}

TEST(ScindraProgram, BadArgumentsAndBadScenesFailWithAMessage) {
  scene_test::TempDir dir;
  // Spinner has to be a component the program itself registers, since registrations made in this
  // test process do not reach a separate one.
  const std::string bad = dir.Write("Bad.scene.json", R"({"objects": [{"id": 1, "name": "A",
      "components": [{"type": "Spinner", "fields": {"degreesPerSecond": "fast"}}]}]})");
  const std::string err = dir.path() + "/err.txt";
  struct Case {
    std::string arguments;
    int exitCode;
    const char* message;
  };
  // Exit code 2 stands for a command line that is rejected as such, and 1 for a well-formed one
  // whose run fails, such as build index 9 when the list is shorter.
  const Case cases[] = {
      {"--frames", 2, "--frames needs a value"},
      {"--frames -3", 2, "at least 0"},
      {"--scene x --build-index 1", 2, "exclude each other"},
      {"--wat", 2, "unknown argument"},
      {std::string("--headless --frames 1 --assets ") + SCINDRA_ASSETS + " --build-index 9", 1,
       "outside the build list"},
      // These sample assets hold no viewer scene.
      {std::string("--headless --frames 1 --assets ") + SCINDRA_ASSETS + " --viewer", 1,
       "Scenes/Viewer.scene.json: the file cannot be opened"},
      {std::string("--headless --frames 1 --assets ") + SCINDRA_ASSETS + " --scene " + bad, 1,
       "object 'A' (id 1), field Spinner.degreesPerSecond: expected a number, got a string"},
      // Without --headless: a window where there is a display, a headless run
      // where there is none; either way the run ends well.
      {std::string("--frames 1 --assets ") + SCINDRA_ASSETS, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(RunProgram(c.arguments, err), c.exitCode);
    EXPECT_NE(ReadFile(err).find(c.message), std::string::npos) << ReadFile(err);
  }
}

// The trace is written where it is told, but never over a file the run
// reads, and a trace that cannot be written fails the run.
TEST(ScindraProgram, TheTraceNeverReplacesAnInputAndAFailedTraceFailsTheRun) {
  scene_test::TempDir dir;
  const std::string sceneText = R"({"objects": [{"id": 1, "name": "A"}]})";
  const std::string scene = dir.Write("Own.scene.json", sceneText);
  const std::string script = dir.Write("script.json", R"({"events": []})");
  const std::string link = dir.path() + "/link.jsonl";
  // The link has another name but leads to the scene file, so comparing path texts would not be
  // enough to notice that the trace would overwrite an input.
  ASSERT_EQ(::symlink(scene.c_str(), link.c_str()), 0);
  const std::string run = std::string("--headless --frames 3 --assets ") + SCINDRA_ASSETS + " --scene " +
                          scene + " --input " + script + " --trace ";
  const std::string err = dir.path() + "/err.txt";
  // The first three paths lead to files the run reads, and the fourth lies in the asset folder.
  // /dev/full is a Linux device that opens normally but fails each write for lack of space, so it
  // exercises an error during writing rather than on opening.
  const struct {
    std::string trace;
    const char* message;
  } cases[] = {
      {scene, "which the program reads"},
      {script, "which the program reads"},
      {link, "which the program reads"},
      {std::string(SCINDRA_ASSETS) + "/no-such-file.jsonl", "inside"},
      {"/dev/full", "writing failed: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    EXPECT_EQ(RunProgram(run + c.trace, err), 1);
    EXPECT_NE(ReadFile(err).find(c.message), std::string::npos) << ReadFile(err);
    // Checked after each run, because a refusal that came after opening the file for output would
    // already have emptied it.
    EXPECT_EQ(ReadFile(scene), sceneText);
    EXPECT_EQ(ReadFile(script), R"({"events": []})");
  }
  // The refusal must also come before the file is created.
  EXPECT_FALSE(std::filesystem::exists(std::string(SCINDRA_ASSETS) + "/no-such-file.jsonl"));
  // The same command with an ordinary path succeeds, so the failures above come from the trace
  // path and not from the other arguments.
  EXPECT_EQ(RunProgram(run + dir.path() + "/fine.jsonl", err), 0) << ReadFile(err);
  EXPECT_NE(ReadFile(dir.path() + "/fine.jsonl").find(R"("kind":"scene")"), std::string::npos);
}

}  // namespace
