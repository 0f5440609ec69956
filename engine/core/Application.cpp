#include "engine/core/Application.h"

#include <stdexcept>
#include <string>

#include "engine/core/EngineState.h"
#include "engine/core/Screen.h"

namespace {

struct AppState {
  int32_t targetFrameRate = -1;
  int32_t vSyncCount = 1;
#ifdef NDEBUG
  bool developmentBuild = false;
#else
  bool developmentBuild = true;
#endif
  bool paused = false;
  bool headless = false;
  bool quit = false;
  int32_t screenWidth = 1080;
  int32_t screenHeight = 1920;
};

AppState& State() {
  static AppState state;
  return state;
}

}  // namespace

namespace engine_detail {
void ResetApplication() { State() = AppState{}; }
}  // namespace engine_detail

int32_t Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int32_t framesPerSecond) { State().targetFrameRate = framesPerSecond; }
bool Application::isDevelopmentBuild() { return State().developmentBuild; }
void Application::SetDevelopmentBuild(bool value) { State().developmentBuild = value; }
bool Application::isPaused() { return State().paused; }
void Application::SetPaused(bool paused) {
  if (State().paused == paused) return;
  State().paused = paused;
  EngineAccess::ApplicationPaused(paused);
}
bool Application::isHeadless() { return State().headless; }
void Application::SetHeadless(bool value) { State().headless = value; }
void Application::Quit() { State().quit = true; }
bool Application::quitRequested() { return State().quit; }

int32_t QualitySettings::vSyncCount() { return State().vSyncCount; }
void QualitySettings::SetVSyncCount(int32_t count) { State().vSyncCount = count < 0 ? 0 : (count > 4 ? 4 : count); }

int32_t Screen::width() { return State().screenWidth; }
int32_t Screen::height() { return State().screenHeight; }
void Screen::SetResolution(int32_t widthPixels, int32_t heightPixels) {
  if (widthPixels <= 0 || heightPixels <= 0)
    throw std::invalid_argument("Screen::SetResolution: " + std::to_string(widthPixels) + " x " +
                                std::to_string(heightPixels) + " pixels is not a screen size");
  State().screenWidth = widthPixels;
  State().screenHeight = heightPixels;
}
