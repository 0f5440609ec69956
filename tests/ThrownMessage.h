// The message of the exception a call throws, for tables of bad-value cases:
//   EXPECT_NE(ThrownMessage<std::invalid_argument>([&] { rb->SetMass(-2); }).find("Rigidbody.mass"),
//             std::string::npos);
// "(nothing thrown)" when the call returns; an exception of another type
// passes through (and fails the test with its own message).
#pragma once

#include <string>
#include <utility>

namespace Scindra::Testing {

template <class E, class F>
std::string ThrownMessage(F&& call) {
  try {
    std::forward<F>(call)();
  } catch (const E& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

}  // namespace Scindra::Testing
