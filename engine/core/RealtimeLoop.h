// The real-time frame loop for a windowed run: measures the wall-clock time
// between frames, calls the window's event pump, runs Engine::Frame and, when
// Application::targetFrameRate() > 0 and vertical sync is off, sleeps to hold
// that rate. Stops when the pump returns false or Application::Quit() was
// called. Main thread only.
#pragma once

#include <functional>

class RealtimeLoop {
 public:
  // `pumpEvents` queues the window's input (Input::QueueEvent) and returns
  // false when the window closes.
  static void Run(const std::function<bool()>& pumpEvents);
};
