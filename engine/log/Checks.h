// The engine's three answers to a bad value, one call each (CONTRIBUTING.md
// says which answer fits which case):
//
//   1. The caller broke a contract (a NaN or negative size handed to a setter,
//      an index past the end, a call in the wrong state): Check::Argument,
//      Check::Index and Check::State throw std::invalid_argument,
//      std::out_of_range and std::logic_error, before anything changes. The
//      checks stay in release builds: each is a comparison, and a NaN let into
//      a transform, a body or a mesh spreads to everything it touches. The
//      frame loop catches what a component's callback throws and logs it with
//      the component's name, so one fault costs that callback, not the game.
//   2. Bad data from outside (files, saves, command lines, user input): the
//      reader throws its own error naming the file, line or field before
//      anything is built, and the entry point reports it. Not here: each
//      reader has its error type (SceneLoadError, FieldError, JsonError).
//   3. A request that cannot be served now (nothing to cut, no such sound, a
//      body that is gone): Check::Decline writes one log line and returns
//      false, and the caller returns false or an empty value. No throw.
//
// The message names what is wrong, starting with the type and member or the
// call ("Rigidbody.mass must be a finite number above 0, got -2"). It is built
// only when a check fails: pass a literal, or a lambda that returns the text
// when it needs an object's name (`[&] { return "Transform '" + name() + "'"; }`).
// Thread-safe (the log is).
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/log/Debug.h"

namespace Check {

// A message made only when it is needed: a callable that returns the text.
template <class M>
concept MessageMaker = std::is_invocable_r_v<std::string, M>;

// Throw the exception of each kind of broken contract with `message`.
[[noreturn]] void FailArgument(std::string message);  // std::invalid_argument
[[noreturn]] void FailIndex(std::string message);     // std::out_of_range
[[noreturn]] void FailState(std::string message);     // std::logic_error

// A number as it appears in messages: the shortest text that reads back as
// the same value of its type ("nan", "-inf", "0.1" for a float 0.1f).
std::string ValueText(double value);
std::string ValueText(float value);
template <class T>
requires std::is_integral_v<T> std::string ValueText(T value) { return std::to_string(value); }

// Throws std::invalid_argument(what) unless `ok`.
inline void Argument(bool ok, std::string_view what) {
  if (!ok) [[unlikely]]
    FailArgument(std::string(what));
}

// The same with the value refused: "<what>, got <value>".
template <class T>
requires std::is_arithmetic_v<T>
inline void Argument(bool ok, std::string_view what, T got) {
  if (!ok) [[unlikely]]
    FailArgument(std::string(what) + ", got " + ValueText(got));
}

// The same with the message made by `what()` when the check fails.
template <MessageMaker M>
inline void Argument(bool ok, M&& what) {
  if (!ok) [[unlikely]]
    FailArgument(what());
}

// Throws std::out_of_range("<what>: index <index> is outside 0..<count - 1>")
// unless 0 <= index < count (any integer types, compared without wrapping).
template <class I, class N>
requires std::is_integral_v<I> && std::is_integral_v<N>
[[noreturn]] void FailIndex(I index, N count, std::string_view what) {
  FailIndex(std::string(what) + ": index " + std::to_string(index) +
            (std::cmp_greater(count, 0) ? " is outside 0.." + std::to_string(count - 1)
                                        : std::string(" is out of range: there is none")));
}

template <class I, class N>
requires std::is_integral_v<I> && std::is_integral_v<N>
inline void Index(I index, N count, std::string_view what) {
  if (std::cmp_less(index, 0) || std::cmp_greater_equal(index, count)) [[unlikely]]
    FailIndex(index, count, what);
}

template <class I, class N, MessageMaker M>
requires std::is_integral_v<I> && std::is_integral_v<N>
inline void Index(I index, N count, M&& what) {
  if (std::cmp_less(index, 0) || std::cmp_greater_equal(index, count)) [[unlikely]]
    FailIndex(index, count, what());
}

// Throws std::logic_error(what) unless `ok`: the call is not allowed now.
inline void State(bool ok, std::string_view what) {
  if (!ok) [[unlikely]]
    FailState(std::string(what));
}

template <MessageMaker M>
inline void State(bool ok, M&& what) {
  if (!ok) [[unlikely]]
    FailState(what());
}

// A request that cannot be served: writes `message` as one line at `level`
// (an error by default) and returns false, for `if (...) return
// Check::Decline("...");` in functions that answer with a bool.
bool Decline(std::string_view message, LogLevel level = LogLevel::Error);

}  // namespace Check
