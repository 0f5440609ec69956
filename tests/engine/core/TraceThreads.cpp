// Log lines from other threads reach the trace whole while the main thread
// runs frames and opens and closes the trace.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/log/Debug.h"

namespace {

TEST(TraceThreads, WorkerLogLinesAreWrittenWhole) {
  Debug::SetConsoleEnabled(false);
  Engine::Reset();
  std::ostringstream out;
  Trace::Open(out);
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([w, &stop] {
      for (int n = 0; n < 200 && !stop; ++n)
        Debug::Log("worker " + std::to_string(w) + " line " + std::to_string(n));
    });
  }
  for (int f = 0; f < 50; ++f) Engine::Frame(1.0f / 60.0f);
  for (auto& t : workers) t.join();
  Trace::Close();
  Debug::Log("after close");  // not traced

  std::istringstream lines(out.str());
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    ++count;
    EXPECT_EQ(line.rfind("{\"frame\":", 0), 0u) << line;
    EXPECT_EQ(line.back(), '}') << line;
  }
  EXPECT_EQ(count, 600);
  Engine::Reset();
}

}  // namespace
