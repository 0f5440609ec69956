// The scindra program's options, run in-process.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/scindra/ScindraApp.h"
#include "engine/core/Application.h"
#include "engine/log/Debug.h"
#include "tests/TempFolder.h"

namespace {

TEST(ScindraOptions, DevelopmentMakesTheRunADevelopmentBuild) {
  EXPECT_TRUE(ParseScindraArguments({"--headless", "--development"}).development);
  EXPECT_FALSE(ParseScindraArguments({"--headless"}).development);
  EXPECT_NE(ScindraUsage().find("--development"), std::string::npos);

  Debug::SetConsoleEnabled(false);
  for (const bool development : {true, false}) {
    bool seen = !development;
    Application::AddAfterFirstSceneLoadHook("development probe",
                                            [&seen] { seen = Application::isDevelopmentBuild(); });
    ScindraOptions options =
        ParseScindraArguments({"--headless", "--frames", "1", "--assets", SCINDRA_ASSETS});
    options.development = development;
    std::ostringstream err;
    EXPECT_EQ(RunScindra(options, err), 0) << err.str();
    Application::RemoveAfterFirstSceneLoadHook("development probe");
#ifdef NDEBUG
    EXPECT_EQ(seen, development);  // a Release build is a development build only when asked
#else
    EXPECT_TRUE(seen);  // a Debug build always is
#endif
  }
}

// --viewer loads the viewer scene from the assets' scene file, with the cut
// on key C: the trace shows the scene and the rope cut in two.
TEST(ScindraOptions, ViewerLoadsTheViewerSceneFileAndCCutsItsRope) {
  Debug::SetConsoleEnabled(false);
  const Scindra::Testing::TempFolder dir;
  const auto input = dir.Write("press-c.json", R"({ "events": [
      { "time": 0.5, "type": "keyDown", "key": "C" }, { "time": 0.6, "type": "keyUp", "key": "C" } ] })");
  const std::string trace = (dir / "trace.jsonl").string();
  const ScindraOptions options =
      ParseScindraArguments({"--viewer", "--headless", "--frames", "60", "--assets", SCINDRA_ASSETS,
                             "--input", input.string(), "--trace", trace});
  std::ostringstream err;
  ASSERT_EQ(RunScindra(options, err), 0) << err.str();
  std::ifstream in(trace);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(R"("kind":"scene","name":"Viewer")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("kind":"cut")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("success":true)"), std::string::npos) << text;
}

}  // namespace
