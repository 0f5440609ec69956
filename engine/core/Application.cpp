/*
 * Holds the settings of the current run in one struct and the start-up hooks in a separate list.
 * Most calls just read or write a field of the struct, while pausing also notifies the engine. The
 * hooks run at most once until the struct is reset, because the flag that blocks a second pass
 * lives in it and the hooks themselves do not.
 */
#include "engine/core/Application.h"

#include <stdexcept>
#include <string>

#include "engine/core/EngineState.h"
#include "engine/core/Screen.h"
#include "engine/log/Checks.h"
#include "engine/log/Debug.h"

namespace {

// The member initialisers are the defaults of a run, and resetting assigns a fresh AppState, so a
// new field needs its default here.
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
  bool afterFirstSceneLoadRan = false;
  int32_t screenWidth = 1080;
  int32_t screenHeight = 1920;
};

AppState& State() {
  // Built on the first call, so code that runs during static initialisation of another file
  // already finds it constructed.
  static AppState state;
  return state;
}

struct NamedHook {
  std::string name;
  std::function<void()> run;
};

// Process-wide: registrations outlive Engine::Reset (only the "has run" flag
// belongs to a run).
std::vector<NamedHook>& AfterFirstSceneLoadHooks() {
  static std::vector<NamedHook> hooks;
  return hooks;
}

}  // namespace

namespace engine_detail {
// Values the program set itself, such as headless, the development flag or the screen size, are
// lost here too and must be set again. A paused application becomes unpaused without the
// notification that SetPaused sends.
void ResetApplication() { State() = AppState{}; }
}  // namespace engine_detail

int32_t Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int32_t framesPerSecond) { State().targetFrameRate = framesPerSecond; }
bool Application::isDevelopmentBuild() { return State().developmentBuild; }
void Application::SetDevelopmentBuild(bool value) { State().developmentBuild = value; }
bool Application::isPaused() { return State().paused; }
void Application::SetPaused(bool paused) {
  if (State().paused == paused) return;
  // Stored before the notification, so callbacks that ask isPaused see the new state, and one that
  // sets the same state again returns at the test above instead of recursing.
  State().paused = paused;
  EngineAccess::ApplicationPaused(paused);
}
bool Application::isHeadless() { return State().headless; }
void Application::SetHeadless(bool value) { State().headless = value; }
void Application::Quit() { State().quit = true; }
bool Application::quitRequested() { return State().quit; }

void Application::AddAfterFirstSceneLoadHook(std::string name, std::function<void()> hook) {
  Check::Argument(!name.empty() && hook, "a start-up hook needs a name and a function");
  for (NamedHook& h : AfterFirstSceneLoadHooks()) {
    // Replacing in place keeps the running order: with A and B registered, adding A again still
    // runs A, then B, with A's new function.
    if (h.name == name) {
      h.run = std::move(hook);
      return;
    }
  }
  AfterFirstSceneLoadHooks().push_back({std::move(name), std::move(hook)});
}

void Application::RemoveAfterFirstSceneLoadHook(const std::string& name) {
  std::erase_if(AfterFirstSceneLoadHooks(), [&](const NamedHook& h) { return h.name == name; });
}

std::vector<std::string> Application::afterFirstSceneLoadHookNames() {
  std::vector<std::string> names;
  for (const NamedHook& h : AfterFirstSceneLoadHooks()) names.push_back(h.name);
  return names;
}

void Application::RunAfterFirstSceneLoadHooks() {
  if (State().afterFirstSceneLoadRan) return;
  // Set before the loop, so a hook that leads back here, for example by loading another scene,
  // returns at once instead of starting the hooks again.
  State().afterFirstSceneLoadRan = true;
  // A copy: a hook may register or remove hooks (those count from the next run).
  const std::vector<NamedHook> hooks = AfterFirstSceneLoadHooks();
  for (const NamedHook& h : hooks) {
    try {
      h.run();
    } catch (const std::exception& e) {
      Debug::LogError("start-up hook \"" + h.name + "\" failed: " + e.what());
    }
  }
}

bool Application::afterFirstSceneLoadHooksRan() { return State().afterFirstSceneLoadRan; }

int32_t QualitySettings::vSyncCount() { return State().vSyncCount; }
void QualitySettings::SetVSyncCount(int32_t count) {
  // Out-of-range counts are clamped, not refused: -3 is stored as 0 and 7 as 4.
  State().vSyncCount = count < 0 ? 0 : (count > 4 ? 4 : count);
}

int32_t Screen::width() { return State().screenWidth; }
int32_t Screen::height() { return State().screenHeight; }
void Screen::SetResolution(int32_t widthPixels, int32_t heightPixels) {
  Check::Argument(widthPixels > 0 && heightPixels > 0, [&] {
    return "Screen::SetResolution: " + std::to_string(widthPixels) + " x " + std::to_string(heightPixels) +
           " pixels is not a screen size";
  });
  State().screenWidth = widthPixels;
  State().screenHeight = heightPixels;
}
