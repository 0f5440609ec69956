// The notification type: order of receivers, and changes made while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Multicast.h"

namespace {

TEST(Multicast, CallsInOrderAndToleratesChangesDuringACall) {
  Multicast<int> event;
  std::vector<std::string> calls;
  event.Invoke(1);  // empty: nothing happens
  Multicast<int>::Id second = 0;
  event.Add([&](int v) {
    calls.push_back("first " + std::to_string(v));
    event.Remove(second);  // removed before its turn: not called
    event.Add([&](int w) { calls.push_back("late " + std::to_string(w)); });  // first called next time
  });
  second = event.Add([&](int v) { calls.push_back("second " + std::to_string(v)); });
  event += [&](int v) { calls.push_back("third " + std::to_string(v)); };
  EXPECT_EQ(event.Add(nullptr), 0);

  event(7);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "third 7"}));
  calls.clear();
  event.Invoke(8);
  EXPECT_EQ(calls.front(), "first 8");
  EXPECT_EQ(calls.at(1), "third 8");
  EXPECT_EQ(calls.at(2), "late 8");
  event.Clear();
  EXPECT_TRUE(event.empty());
}

}  // namespace
