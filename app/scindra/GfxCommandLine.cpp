/*
 * Reads the display options one argument at a time, for a caller that owns the loop over the
 * arguments. TakeGfxArgument either consumes an option with its value or declines it.
 * CheckGfxOptions has to wait until all arguments are read, because --every may come before
 * --screenshot.
 */
#include "app/scindra/GfxCommandLine.h"

#include <charconv>
#include <stdexcept>

bool TakeGfxArgument(const std::vector<std::string>& args, std::size_t& i, GfxRunOptions& options) {
  const std::string& a = args[i];
  // Leaves i on the value, so the caller's own ++i steps past it; `a` still names the option for
  // the messages.
  auto value = [&]() -> const std::string& {
    if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
    return args[++i];
  };
  if (a == "--viewer") {
    options.viewer = true;
  } else if (a == "--screenshot") {
    options.screenshotDir = value();
    if (options.screenshotDir.empty()) throw std::invalid_argument("--screenshot needs a folder");
  } else if (a == "--every") {
    const std::string& text = value();
    int32_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The end check rejects trailing text: "5x" parses as 5 but stops at the x.
    if (ec != std::errc() || end != text.data() + text.size() || n < 1) {
      throw std::invalid_argument("--every needs a whole number of at least 1, got \"" + text + "\"");
    }
    options.screenshotEvery = n;
    options.everyGiven = true;
  } else if (a == "--resolution") {
    const std::string& text = value();
    const std::size_t x = text.find('x');
    int32_t w = 0, h = 0;
    const char* end = text.data() + text.size();
    // The npos test must come first, as the pointers after it are built from x. A missing or
    // overflowing number can pass the pointer checks but leaves its 0, which the >= 1 tests
    // reject.
    const bool ok = x != std::string::npos &&
                    std::from_chars(text.data(), text.data() + x, w).ptr == text.data() + x &&
                    std::from_chars(text.data() + x + 1, end, h).ptr == end && w >= 1 && h >= 1 &&
                    w <= 16384 && h <= 16384;
    if (!ok)
      throw std::invalid_argument("--resolution needs WIDTHxHEIGHT in pixels (1 ... 16384), got \"" + text +
                                  "\"");
    options.width = w;
    options.height = h;
  } else {
    return false;
  }
  return true;
}

void CheckGfxOptions(const GfxRunOptions& options) {
  if (options.everyGiven && options.screenshotDir.empty())
    throw std::invalid_argument("--every needs --screenshot DIR");
}

std::string GfxUsage() {
  return "               [--viewer] [--screenshot DIR [--every N]] [--resolution WxH]\n";
}
