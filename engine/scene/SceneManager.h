// Scene loading by build index, the scene-loaded notification and the build
// list queries.
//
// LoadScene(buildIndex) asks for a load; it happens at the engine's SceneLoad
// point, the last of the frame (after deferred destruction), so the frame that
// asked finishes in the old scene. A Single load replaces every loaded scene:
// the new file is read and checked first (a bad file leaves the old scenes as
// they are and logs the error), then the old scenes are unloaded (OnDisable /
// OnDestroy of their objects), then the new scene is built and its creation
// hooks run (Awake, OnEnable), then the trace records the load and sceneLoaded
// is raised. Start of the new objects comes at the next frame's Start point.
// Objects marked with Object::DontDestroyOnLoad are not part of any loaded
// scene and stay.
//
// Several requests in one frame: the last one wins. Main thread only.
#pragma once

#include <string>

#include "engine/core/Multicast.h"
#include "engine/core/Scene.h"
#include "engine/scene/BuildList.h"

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  // Raised after a scene has loaded and its objects are awake, with the scene
  // and the mode. Receivers are called in the order they were added; they are
  // dropped by Engine::Reset.
  static Multicast<Scene, LoadSceneMode>& sceneLoaded();

  // The build list used for build indices (empty until set).
  static void SetBuildList(BuildList list);
  // Reads the build list file; throws SceneLoadError when it is malformed.
  static void LoadBuildList(const std::string& path);
  static const BuildList& buildList();
  static int sceneCountInBuildSettings();

  // Requests a load at the end of the frame. An index outside the build list
  // logs an error and changes nothing.
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // By scene name (the file name without ".scene.json") or path as in the build list.
  static void LoadScene(const std::string& sceneNameOrPath, LoadSceneMode mode = LoadSceneMode::Single);

  // Loads at once, outside the frame (the program's first scene, tests).
  // Throws SceneLoadError, leaving the loaded scenes as they were, when the
  // file is missing or wrong; std::out_of_range for an index outside the list.
  static Scene LoadSceneImmediate(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // The same for a scene file that is not in the build list (build index -1).
  static Scene LoadSceneFileImmediate(const std::string& file, LoadSceneMode mode = LoadSceneMode::Single);

  static Scene GetActiveScene();
  // Whether a requested load waits for the end of the frame.
  static bool loadPending();

 private:
  static Scene Apply(const std::string& file, const std::string& pathAsWritten, int buildIndex,
                     LoadSceneMode mode);
};

class SceneUtility {
 public:
  // The path of the scene with that build index as written in the build
  // list, or empty when the index is outside it.
  static std::string GetScenePathByBuildIndex(int buildIndex);
  // The build index of a scene path as written in the build list, or -1.
  static int GetBuildIndexByScenePath(const std::string& scenePath);
};
