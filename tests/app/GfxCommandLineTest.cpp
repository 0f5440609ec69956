/*
 * Runs argument lists through the option reader and then the check of the whole set, comparing
 * either the filled options or the text of the refusal.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/scindra/GfxCommandLine.h"

namespace {

GfxRunOptions Parse(const std::vector<std::string>& args) {
  GfxRunOptions options;
  // A value is consumed with its option by moving i: "--every" at 3 takes "30" at 4, so ++i lands
  // on "--resolution" at 5.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!TakeGfxArgument(args, i, options)) throw std::invalid_argument("not ours: " + args[i]);
  }
  // Must follow the loop: whether --every has its --screenshot is known only once the whole list
  // is read.
  CheckGfxOptions(options);
  return options;
}

TEST(GfxCommandLine, ReadsItsOptions) {
  const GfxRunOptions o =
      Parse({"--viewer", "--screenshot", "out", "--every", "30", "--resolution", "621x1104"});
  EXPECT_TRUE(o.viewer);
  EXPECT_EQ(o.screenshotDir, "out");
  EXPECT_EQ(o.screenshotEvery, 30);
  EXPECT_EQ(o.width, 621);
  EXPECT_EQ(o.height, 1104);
  GfxRunOptions other;
  std::vector<std::string> args{"--frames", "3"};
  std::size_t i = 0;
  // An option that is not ours leaves i in place, so a caller can offer it elsewhere.
  EXPECT_FALSE(TakeGfxArgument(args, i, other));
  EXPECT_EQ(i, 0u);
}

TEST(GfxCommandLine, BadValuesAreRefusedWithTheOptionNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--screenshot", "out", "--every", "0"}, "--every needs a whole number of at least 1"},
      {{"--screenshot", "out", "--every", "2x"}, "--every needs a whole number"},
      {{"--every", "2"}, "--every needs --screenshot"},
      {{"--resolution", "621"}, "--resolution needs WIDTHxHEIGHT"},
      {{"--resolution", "0x100"}, "--resolution needs WIDTHxHEIGHT"},
      {{"--resolution", "100x99999"}, "--resolution needs WIDTHxHEIGHT"},
      {{"--resolution", "100x100x1"}, "--resolution needs WIDTHxHEIGHT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    try {
      Parse(c.args);
      // Without this, a bad value that throws nothing would pass.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      // A substring match, which also tells these refusals from Parse's own "not ours".
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
