// The three answers to a bad value: a broken contract throws the standard
// exception with a message naming what is wrong, a declined request logs one
// line and answers false.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/log/Checks.h"
#include "engine/log/Debug.h"
#include "tests/ThrownMessage.h"

namespace {

using Scindra::Testing::ThrownMessage;

// Index takes signed and unsigned types of different widths, and the table mixes them on purpose.
// In a plain C++ comparison -1 converted to size_t becomes the largest value, so the message must
// also show the index as the caller passed it.
TEST(Checks, IndexChecksCompareWithoutWrapping) {
  struct Case {
    std::function<void()> call;
    const char* message;  // empty: in range
  };
  // The upper bound in a message is the count minus one: count 3 gives 0..2. A count of 0 has no
  // valid range to print, so it gets its own wording.
  const Case cases[] = {
      {[] { Check::Index(0, 3, "GetChild"); }, ""},
      {[] { Check::Index(2u, int64_t{3}, "GetChild"); }, ""},
      {[] { Check::Index(3, 3, "GetChild"); }, "GetChild: index 3 is outside 0..2"},
      {[] { Check::Index(-1, 3, "GetChild"); }, "GetChild: index -1 is outside 0..2"},
      // A negative index must not wrap round to a large unsigned one, nor a
      // large unsigned one to a negative.
      {[] { Check::Index(-1, size_t{5}, "at"); }, "at: index -1 is outside 0..4"},
      {[] { Check::Index(std::numeric_limits<uint64_t>::max(), 5, "at"); },
       "at: index 18446744073709551615 is outside 0..4"},
      {[] { Check::Index(0, 0, "GetContact"); }, "GetContact: index 0 is out of range: there is none"},
  };
  for (const Case& c : cases) {
    const std::string thrown = ThrownMessage<std::out_of_range>(c.call);
    // An empty expected message stands for ThrownMessage's answer when the call returns normally.
    EXPECT_EQ(thrown, *c.message ? c.message : "(nothing thrown)");
  }
}

// The optional last argument is appended as ", got" and the value. Without it the message stands
// unchanged.
TEST(Checks, ArgumentAndStateNameTheValue) {
  EXPECT_EQ(ThrownMessage<std::invalid_argument>([] { Check::Argument(true, "never"); }), "(nothing thrown)");
  EXPECT_EQ(ThrownMessage<std::invalid_argument>(
                [] { Check::Argument(false, "Rigidbody.mass must be above 0", -2.5); }),
            "Rigidbody.mass must be above 0, got -2.5");
  // NaN and infinity must come out as readable text, since they are values a range check is likely
  // to reject.
  EXPECT_EQ(ThrownMessage<std::invalid_argument>([] { Check::Argument(false, "x", std::nan("")); }),
            "x, got nan");
  EXPECT_EQ(ThrownMessage<std::invalid_argument>([] { Check::Argument(false, "x", -HUGE_VAL); }),
            "x, got -inf");
  EXPECT_EQ(ThrownMessage<std::invalid_argument>([] { Check::Argument(false, "direction", int32_t{3}); }),
            "direction, got 3");
  // A float prints in its own short form. Widened to double and printed in full, 0.1f would read
  // 0.10000000149.
  EXPECT_EQ(ThrownMessage<std::invalid_argument>([] { Check::Argument(false, "x", 0.1f); }), "x, got 0.1");
  // State errors are logic errors but not invalid arguments.
  EXPECT_EQ(ThrownMessage<std::logic_error>([] { Check::State(false, "called inside a frame"); }),
            "called inside a frame");
  // Tells the two exception types apart. An invalid_argument would be rethrown and reported, while
  // any other logic_error is swallowed, so "(nothing thrown)" proves State did not throw the
  // narrower type. The derived type has to be caught first, or the logic_error handler would take
  // both.
  EXPECT_EQ(ThrownMessage<std::invalid_argument>([] {
              try {
                Check::State(false, "s");
              } catch (const std::invalid_argument&) {
                throw;
              } catch (const std::logic_error&) {
              }
            }),
            "(nothing thrown)");
}

// A callable can replace the message text, so a check that passes does not pay for building a
// string. The counter shows when it is called.
TEST(Checks, AMessageMakerRunsOnlyWhenTheCheckFails) {
  int made = 0;
  const auto message = [&] {
    ++made;
    return std::string("Transform 'Board': the message");
  };
  Check::Argument(true, message);
  Check::State(true, message);
  Check::Index(1, 2, message);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(ThrownMessage<std::invalid_argument>([&] { Check::Argument(false, message); }),
            "Transform 'Board': the message");
  EXPECT_EQ(ThrownMessage<std::logic_error>([&] { Check::State(false, message); }),
            "Transform 'Board': the message");
  // Index still adds the index and range after the text the callable returns, just as it does
  // after a plain name.
  EXPECT_EQ(ThrownMessage<std::out_of_range>([&] { Check::Index(2, 2, message); }),
            "Transform 'Board': the message: index 2 is outside 0..1");
  // Three failing checks, one call each: a check that built its message twice would push the count
  // above 3.
  EXPECT_EQ(made, 3);
}

// Declining does not throw. The result is always false here, so a caller can log and return in one
// statement, and the level is Error unless another is given.
TEST(Checks, DeclineWritesOneLineAndAnswersFalse) {
  LogCapture log;
  EXPECT_FALSE(Check::Decline("Cutter on 'C': nothing to cut"));
  EXPECT_FALSE(Check::Decline("no such sound", LogLevel::Warning));
  const std::vector<LogCapture::Entry> expected = {{LogLevel::Error, "Cutter on 'C': nothing to cut"},
                                                   {LogLevel::Warning, "no such sound"}};
  // Comparing the whole list also fixes the order and rules out extra lines.
  EXPECT_EQ(log.Entries(), expected);
}

}  // namespace
