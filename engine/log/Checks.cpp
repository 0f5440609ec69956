/*
 * Gathers the failure paths of checks: three helpers throw, each with its own exception type, and
 * one logs and returns false. The number formatting gives short, exact values for their messages.
 */
#include "engine/log/Checks.h"

#include <charconv>
#include <stdexcept>

namespace Check {

void FailArgument(std::string message) { throw std::invalid_argument(std::move(message)); }

void FailIndex(std::string message) { throw std::out_of_range(std::move(message)); }

void FailState(std::string message) { throw std::logic_error(std::move(message)); }

namespace {

// Produces the fewest digits that read back as the same value of type F. Float has its own
// overload because 0.1f widened to double would print as 0.10000000149011612.
template <class F>
std::string ShortestText(F value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::to_string(value);
}

}  // namespace

std::string ValueText(double value) { return ShortestText(value); }

std::string ValueText(float value) { return ShortestText(value); }

bool Decline(std::string_view message, LogLevel level) {
  Debug::Write(level, message);
  return false;
}

}  // namespace Check
