/*
 * Keeps the list of scenes in the core state and, for each scene, the list of its root objects.
 * Callers get Scene values, which are snapshots; their handle is looked up again on each use, so a
 * Scene kept after unloading simply stops being valid. A root stores its own position in the list,
 * which lets it be removed without a search. To change an object's scene, take it out of the old
 * list, set the new handle on its tree, then add it to the new list.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/EngineState.h"
#include "engine/log/Checks.h"

using namespace engine_detail;

namespace engine_detail {

// The pointer goes into a vector, so it holds only until a scene is added or removed. Null means
// that no scene has this handle.
SceneData* FindScene(int handle) {
  for (SceneData& scene : Core().scenes)
    if (scene.handle == handle) return &scene;
  return nullptr;
}

namespace {
// The special scenes have no entry until their first root arrives; it is then appended, which
// keeps them behind the loaded scenes.
SceneData& SceneOrSpecial(int handle) {
  if (SceneData* scene = FindScene(handle)) return *scene;
  CoreState& core = Core();
  SceneData data;
  data.handle = handle;
  data.name = handle == SceneRegistry::kDontDestroyOnLoadHandle ? "DontDestroyOnLoad" : "Templates";
  core.scenes.push_back(std::move(data));
  return core.scenes.back();
}
}  // namespace

void AddRoot(GameObject* object) {
  SceneData& scene = SceneOrSpecial(object->sceneHandle());
  EngineAccess::rootIndex(*object) = scene.roots.size();
  scene.roots.push_back(object);
}

// O(1): leaves a hole, squeezed out once holes are the majority.
void RemoveRoot(GameObject* object) {
  SceneData* scene = FindScene(object->sceneHandle());
  if (scene == nullptr) return;
  auto& roots = scene->roots;
  const size_t index = EngineAccess::rootIndex(*object);
  // The stored index counts only if the list really has this object there; otherwise a removal
  // could blank another root's entry.
  if (index >= roots.size() || roots[index] != object) return;
  roots[index] = nullptr;
  ++scene->rootHoles;
  // With 4 roots, two removals leave 2 holes and the list stays as it is (4 <= 4); the third (6 >
  // 4) packs it down to one entry. Packing keeps the order and must renew the stored index of each
  // root it moves.
  if (scene->rootHoles * 2 <= roots.size()) return;
  size_t out = 0;
  for (GameObject* root : roots) {
    if (root == nullptr) continue;
    EngineAccess::rootIndex(*root) = out;
    roots[out++] = root;
  }
  roots.resize(out);
  scene->rootHoles = 0;
}

void ResetScenes() {
  CoreState& core = Core();
  core.scenes.clear();
  core.nextSceneHandle = 1;
  core.activeScene = SceneRegistry::CreateScene("Untitled").handle;
}

}  // namespace engine_detail

namespace {
bool IsSpecial(int handle) {
  return handle == SceneRegistry::kDontDestroyOnLoadHandle || handle == SceneRegistry::kTemplateHandle;
}
Scene ToScene(const SceneData& data) {
  Scene scene;
  scene.handle = data.handle;
  scene.name = data.name;
  scene.path = data.path;
  scene.buildIndex = data.buildIndex;
  return scene;
}
}  // namespace

bool Scene::IsValid() const { return handle != 0 && FindScene(handle) != nullptr; }
bool Scene::isLoaded() const { return IsValid(); }

int32_t Scene::rootCount() const {
  const SceneData* data = FindScene(handle);
  return data != nullptr ? static_cast<int32_t>(data->roots.size() - data->rootHoles) : 0;
}

std::vector<Handle<GameObject>> Scene::GetRootGameObjects() const {
  std::vector<Handle<GameObject>> result;
  if (const SceneData* data = FindScene(handle))
    for (GameObject* root : data->roots)
      if (root != nullptr) result.push_back(Handle<GameObject>(root));
  return result;
}

Scene SceneRegistry::CreateScene(std::string name, int buildIndex, std::string path) {
  CoreState& core = Core();
  SceneData data;
  data.handle = core.nextSceneHandle++;
  data.name = std::move(name);
  data.path = std::move(path);
  data.buildIndex = buildIndex;
  // Loaded scenes come before the special ones, in load order.
  auto at = std::find_if(core.scenes.begin(), core.scenes.end(),
                         [](const SceneData& s) { return IsSpecial(s.handle); });
  const SceneData& inserted = *core.scenes.insert(at, std::move(data));
  return ToScene(inserted);
}

void SceneRegistry::UnloadScene(const Scene& scene) {
  CoreState& core = Core();
  Check::State(!IsSpecial(scene.handle),
               [&] { return "SceneRegistry::UnloadScene: '" + scene.name + "' cannot be unloaded"; });
  SceneData* data = FindScene(scene.handle);
  if (data == nullptr) return;
  if (scene.handle == core.activeScene) {
    int next = 0;
    for (const SceneData& s : core.scenes)
      if (!IsSpecial(s.handle) && s.handle != scene.handle) {
        next = s.handle;
        break;
      }
    Check::State(next != 0,
                 [&] { return "SceneRegistry::UnloadScene: '" + data->name + "' is the only loaded scene"; });
    // Switched before the objects are destroyed, so what their callbacks create in the active
    // scene lands in one that stays.
    core.activeScene = next;
  }
  // Callbacks may create objects in the scene while it goes: repeat until it
  // is empty (bounded, in case a callback keeps creating).
  for (int pass = 0; pass < 100; ++pass) {
    // Looked up afresh in each pass, because a callback may add or unload scenes and so move the
    // entries.
    SceneData* current = FindScene(scene.handle);
    if (current == nullptr) break;
    // Destroying a root may change the list, so the pass works on a copy. Its handles read empty
    // for roots that an earlier callback has already destroyed.
    std::vector<Handle<GameObject>> roots;
    for (GameObject* root : current->roots)
      if (root != nullptr && !EngineAccess::destroying(*root)) roots.push_back(Handle<GameObject>(root));
    if (roots.empty()) break;
    for (const Handle<GameObject>& root : roots)
      if (GameObject* object = root.Get()) EngineAccess::DestroyGameObjectNow(*object);
  }
  auto& scenes = core.scenes;
  scenes.erase(std::remove_if(scenes.begin(), scenes.end(),
                              [&](const SceneData& s) { return s.handle == scene.handle; }),
               scenes.end());
  FlushDeadIfIdle();
}

Scene SceneRegistry::GetActiveScene() {
  const SceneData* data = FindScene(Core().activeScene);
  return data != nullptr ? ToScene(*data) : Scene{};
}

bool SceneRegistry::SetActiveScene(const Scene& scene) {
  // The special scenes are refused here even when they have an entry.
  if (IsSpecial(scene.handle) || FindScene(scene.handle) == nullptr) return false;
  Core().activeScene = scene.handle;
  return true;
}

std::vector<Scene> SceneRegistry::LoadedScenes() {
  std::vector<Scene> result;
  for (const SceneData& s : Core().scenes)
    if (!IsSpecial(s.handle)) result.push_back(ToScene(s));
  return result;
}

Scene SceneRegistry::GetSceneByHandle(int handle) {
  const SceneData* data = FindScene(handle);
  return data != nullptr ? ToScene(*data) : Scene{};
}

Scene SceneRegistry::DontDestroyOnLoadScene() {
  const SceneData* data = FindScene(kDontDestroyOnLoadHandle);
  if (data != nullptr) return ToScene(*data);
  // Before anything was kept there is no entry, so this Scene has the right handle but IsValid()
  // is false.
  Scene scene;
  scene.handle = kDontDestroyOnLoadHandle;
  scene.name = "DontDestroyOnLoad";
  return scene;
}

void SceneRegistry::MoveGameObjectToScene(Handle<GameObject> object, const Scene& scene) {
  GameObject* target = object.Get();
  if (target == nullptr) return;
  Check::State(target->transformRef().parentRef() == nullptr, [&] {
    return "SceneRegistry::MoveGameObjectToScene: '" + target->name() + "' is not a root object";
  });
  // A special scene is accepted without an entry, since AddRoot below creates it.
  Check::State(FindScene(scene.handle) != nullptr || IsSpecial(scene.handle), [&] {
    return "SceneRegistry::MoveGameObjectToScene: the scene '" + scene.name + "' is not loaded";
  });
  RemoveRoot(target);
  EngineAccess::SetSceneRecursive(*target, scene.handle);
  AddRoot(target);
}
