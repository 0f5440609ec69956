// Application-wide settings and state. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Application {
 public:
  // Frames per second the real-time loop aims for; -1 (default) or 0 means
  // "as fast as the display allows". Headless runs record it only.
  static int32_t targetFrameRate();
  static void SetTargetFrameRate(int32_t framesPerSecond);

  // Development build: on in Debug builds of the engine, off in Release; the
  // program or tests may set it.
  static bool isDevelopmentBuild();
  static void SetDevelopmentBuild(bool value);

  // Pausing (the app goes to the background) and resuming: OnApplicationPause
  // of every awoken behaviour on an active object, in creation order. Setting
  // the state it already has does nothing.
  static bool isPaused();
  static void SetPaused(bool paused);

  // True in runs without a window.
  static bool isHeadless();
  static void SetHeadless(bool value);

  // Start-up hooks: each runs once per application run, right after the
  // first scene has loaded (after its objects' Awake and OnEnable and the
  // sceneLoaded notification) and before any frame of it, in registration
  // order. SceneManager runs them after the first successful scene load of a
  // run; Engine::Reset starts a new run (the hooks stay registered and run
  // again after the next first load). Registering a name that is registered
  // already replaces that hook in its place, so a module's registration
  // function may run more than once. A hook that throws is logged with its
  // name; the others still run. Registering after the hooks have run: the
  // hook runs after the next run's first load.
  //   Application::AddAfterFirstSceneLoadHook("SoundManager.Init", &SoundManager::Init);
  static void AddAfterFirstSceneLoadHook(std::string name, std::function<void()> hook);
  static void RemoveAfterFirstSceneLoadHook(const std::string& name);
  static std::vector<std::string> afterFirstSceneLoadHookNames();
  // Runs the hooks if they have not run in this run yet (SceneManager calls it).
  static void RunAfterFirstSceneLoadHooks();
  static bool afterFirstSceneLoadHooksRan();

  // Asks the real-time loop to stop after the current frame.
  static void Quit();
  static bool quitRequested();
};

class QualitySettings {
 public:
  // 0: no vertical sync; 1 (default): wait for every display refresh; 2:
  // every second one. Honoured by the window; recorded headless.
  static int32_t vSyncCount();
  static void SetVSyncCount(int32_t count);  // clamped to 0 ... 4
};
