// The scenes the engine knows about: every GameObject belongs to exactly one
// scene (a root object's scene is its whole tree's). The scene module
// (engine/scene) loads scene files into these and owns the build list and
// the sceneLoaded notification; this is the bookkeeping underneath.
//
// Special scenes: the "DontDestroyOnLoad" scene (objects kept across scene
// loads) and the template pseudo-scene (objects that are never updated or
// found, only cloned). After Engine::Reset there is one empty, active, loaded
// scene named "Untitled" with build index -1.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"

class GameObject;

struct Scene {
  int handle = 0;  // 0: no scene
  std::string name;
  std::string path;
  int buildIndex = -1;

  bool IsValid() const;
  bool isLoaded() const;
  int32_t rootCount() const;
  // Root objects in the order they became roots.
  std::vector<Handle<GameObject>> GetRootGameObjects() const;
  bool operator==(const Scene& other) const { return handle == other.handle; }
};

class SceneRegistry {
 public:
  static constexpr int kDontDestroyOnLoadHandle = -1;
  static constexpr int kTemplateHandle = -2;

  // A new, empty, loaded scene (not active).
  static Scene CreateScene(std::string name, int buildIndex = -1, std::string path = {});
  // Destroys every object of the scene now (OnDisable/OnDestroy run) and
  // forgets it. The active scene cannot be unloaded while it is the only
  // loaded one (std::logic_error); unloading the active scene makes the first
  // remaining loaded scene active. The special scenes cannot be unloaded.
  static void UnloadScene(const Scene& scene);
  // New objects are created in the active scene.
  static Scene GetActiveScene();
  // False (and nothing changes) for a scene that is not loaded.
  static bool SetActiveScene(const Scene& scene);
  // The loaded scenes in load order, without the special ones.
  static std::vector<Scene> LoadedScenes();
  static Scene GetSceneByHandle(int handle);
  // The scene of objects kept across loads (valid once something was kept).
  static Scene DontDestroyOnLoadScene();
  // Moves a root object (and its tree) into another loaded scene; a child
  // is refused (std::logic_error).
  static void MoveGameObjectToScene(Handle<GameObject> object, const Scene& scene);
};
