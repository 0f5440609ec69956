/*
 * Checks that a LogCapture records what Debug logs while it is alive. Each capture is a local
 * variable, so its scope decides which lines it hears, and console output is switched off before
 * any line is logged.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/log/Debug.h"

TEST(Debug, CaptureRecordsLevelAndTextInOrder) {
  Debug::SetConsoleEnabled(false);
  LogCapture capture;
  Debug::Log("one");
  Debug::LogWarning("two");
  Debug::LogError("three");
  const std::vector<LogCapture::Entry> expected = {
      {LogLevel::Info, "one"}, {LogLevel::Warning, "two"}, {LogLevel::Error, "three"}};
  EXPECT_EQ(capture.Entries(), expected);
}

TEST(Debug, CaptureStopsHearingWhenDestroyed) {
  Debug::SetConsoleEnabled(false);
  LogCapture outer;
  {
    LogCapture inner;
    Debug::Log("both");
    EXPECT_EQ(inner.Count("both"), 1);
  }
  Debug::Log("outer only");
  EXPECT_EQ(outer.Count("both"), 1);
  EXPECT_EQ(outer.Count("outer only"), 1);
}

TEST(Debug, LinesFromManyThreadsAreAllKept) {
  Debug::SetConsoleEnabled(false);
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 200; ++i) Debug::Log("line");
    });
  // Joining first means no thread is still logging when the lines are counted.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(capture.Count("line"), 8 * 200);
}
