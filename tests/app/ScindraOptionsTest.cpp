// The scindra program's options, run in-process.
#include <gtest/gtest.h>

#include <sstream>

#include "app/scindra/ScindraApp.h"
#include "engine/core/Application.h"
#include "engine/log/Debug.h"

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

}  // namespace
