/*
 * Drives Engine::Frame with the seconds between the starts of successive frames, so time spent
 * sleeping counts in the next delta.
 */
#include "engine/core/RealtimeLoop.h"

#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

void RealtimeLoop::Run(const std::function<bool()>& pumpEvents) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  while (!Application::quitRequested()) {
    if (pumpEvents && !pumpEvents()) break;
    const Clock::time_point start = Clock::now();
    const float delta = std::chrono::duration<float>(start - last).count();
    last = start;
    Engine::Frame(delta);
    // With vertical sync the display's swap paces the loop; without it the
    // target frame rate does.
    const int rate = Application::targetFrameRate();
    if (rate > 0 && QualitySettings::vSyncCount() == 0) {
      const auto budget =
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
      // The deadline counts from the frame's start: at 60 frames a second, 10 ms of work leaves
      // about 6.7 ms of sleep, an overrun none.
      std::this_thread::sleep_until(start + budget);
    }
  }
}
