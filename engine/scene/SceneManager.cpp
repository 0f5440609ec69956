/*
 * Loads scenes, either at once or as a single deferred request run at the engine's SceneLoad
 * phase. Public calls that need the state get it through Ensure, which also installs the template
 * loader and the engine hook. LoadScene only stores a Request; RunPendingLoad later hands it to
 * LoadSceneImmediate, which, like LoadSceneFileImmediate, ends in Apply. Apply reads and checks
 * the file, swaps the scenes, builds the objects and then notifies receivers, in that order.
 */
#include "engine/scene/SceneManager.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/log/Checks.h"
#include "engine/log/Debug.h"
#include "engine/scene/ObjectTemplates.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneLoader.h"

namespace {

struct Request {
  int buildIndex = -1;
  LoadSceneMode mode = LoadSceneMode::Single;
};

// One slot for the waiting request, so a later LoadScene overwrites an earlier one instead of
// queueing behind it.
struct State {
  BuildList buildList;
  Multicast<Scene, LoadSceneMode> sceneLoaded;
  std::optional<Request> pending;
  Engine::HookId hook = 0;
};

State& TheState() {
  static State state;
  return state;
}

void RunPendingLoad();

// The SceneLoad hook is (re-)registered on first use, so a test that cleared
// the engine's hooks gets it back with its next scene call.
State& Ensure() {
  State& s = TheState();
  ObjectTemplates::InstallResourcesLoader();
  if (s.hook == 0 || !Engine::HasHook(s.hook)) {
    FrameHook hook;
    hook.phase = FramePhase::SceneLoad;
    hook.name = "scene load";
    hook.run = RunPendingLoad;
    // Drops the waiting request and the receivers; the build list survives a reset.
    hook.reset = [] {
      TheState().pending.reset();
      TheState().sceneLoaded.Clear();
    };
    s.hook = Engine::AddHook(std::move(hook));
  }
  return s;
}

// "Levels/Intro.scene.json" gives "Intro", and so does "Intro.json". The longer suffix is tried
// first, since ".json" would match both and leave "Intro.scene". A name that is nothing but the
// suffix being tried does not lose it.
std::string SceneNameOf(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  for (const char* suffix : {".scene.json", ".json"}) {
    const std::string sfx(suffix);
    if (name.size() > sfx.size() && name.compare(name.size() - sfx.size(), sfx.size(), sfx) == 0) {
      name.resize(name.size() - sfx.size());
      break;
    }
  }
  return name;
}

void RunPendingLoad() {
  State& s = TheState();
  if (!s.pending) return;
  const Request request = *s.pending;
  // Cleared before the load, so a LoadScene call made by a hook or receiver during it stays
  // pending, and a load that throws is not tried again.
  s.pending.reset();
  try {
    SceneManager::LoadSceneImmediate(request.buildIndex, request.mode);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Scene load failed: ") + e.what());
  }
}

}  // namespace

Multicast<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return Ensure().sceneLoaded; }

void SceneManager::SetBuildList(BuildList list) { Ensure().buildList = std::move(list); }

void SceneManager::LoadBuildList(const std::string& path) { SetBuildList(BuildList::Load(path)); }

const BuildList& SceneManager::buildList() { return Ensure().buildList; }

int SceneManager::sceneCountInBuildSettings() { return Ensure().buildList.count(); }

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  State& s = Ensure();
  if (buildIndex < 0 || buildIndex >= s.buildList.count()) {
    Check::Decline("Scene with build index " + std::to_string(buildIndex) +
                   " cannot be loaded: the build list has " + std::to_string(s.buildList.count()) +
                   " scenes");
    return;
  }
  // The index is tested again in LoadSceneImmediate, because the build list can be replaced before
  // the request runs.
  s.pending = Request{buildIndex, mode};
}

void SceneManager::LoadScene(const std::string& sceneNameOrPath, LoadSceneMode mode) {
  const BuildList& list = Ensure().buildList;
  int index = list.IndexOf(sceneNameOrPath);
  // An exact path match skips this loop. Otherwise the first match in list order wins: with
  // "A/Intro.scene.json" before "B/Intro.scene.json", "Intro" picks the first.
  for (int i = 0; index < 0 && i < list.count(); ++i) {
    if (SceneNameOf(list.PathAt(i)) == sceneNameOrPath) index = i;
  }
  if (index < 0) {
    Check::Decline("Scene \"" + sceneNameOrPath + "\" cannot be loaded: it is not in the build list");
    return;
  }
  LoadScene(index, mode);
}

Scene SceneManager::LoadSceneImmediate(int buildIndex, LoadSceneMode mode) {
  const BuildList& list = Ensure().buildList;
  if (buildIndex < 0 || buildIndex >= list.count()) {
    throw std::out_of_range("build index " + std::to_string(buildIndex) + " is outside the build list (" +
                            std::to_string(list.count()) + " scenes)");
  }
  return Apply(list.FilePathAt(buildIndex), list.PathAt(buildIndex), buildIndex, mode);
}

Scene SceneManager::LoadSceneFileImmediate(const std::string& file, LoadSceneMode mode) {
  // Called for its side effects: the template loader must be in place before Apply checks and
  // builds the document.
  Ensure();
  return Apply(file, file, -1, mode);
}

Scene SceneManager::Apply(const std::string& file, const std::string& pathAsWritten, int buildIndex,
                          LoadSceneMode mode) {
  // The SceneLoad phase is let through because RunPendingLoad gets here from inside the frame.
  if (Engine::inFrame() && Engine::currentPhase() != FramePhase::SceneLoad) {
    throw std::logic_error("a scene is loaded at once only between frames; use SceneManager::LoadScene");
  }
  // Read and check everything before the old scenes go: a bad file changes nothing.
  const SceneDocument doc = SceneDocument::Load(file);
  // A scene that replaces all others starts a fresh asset cache, so the
  // resolver holds only what the loaded scenes named (assets still in use are
  // the same objects: Resources finds them again).
  if (mode == LoadSceneMode::Single) AssetResolver::Default().ClearCache();
  SceneLoader::Check(doc);

  // Taken before CreateScene, so the new scene is not among those unloaded. An Additive load
  // leaves the list empty and unloads nothing.
  const std::vector<Scene> old =
      mode == LoadSceneMode::Single ? SceneRegistry::LoadedScenes() : std::vector<Scene>{};
  Scene scene = SceneRegistry::CreateScene(doc.name, buildIndex, pathAsWritten);
  // Build puts its objects into the active scene, so this must come before it; the new scene
  // becomes active in Additive mode too.
  SceneRegistry::SetActiveScene(scene);
  for (const Scene& s : old) SceneRegistry::UnloadScene(s);
  // Checked above, so only a fault outside the file (a component constructor
  // that throws) fails here; the empty new scene then stays active.
  SceneLoader::Build(doc, AssetResolver::Default(), /*checked=*/true);
  // The first value predates the unloading and the build; the trace, the receivers and the caller
  // get what the registry holds now.
  scene = SceneRegistry::GetSceneByHandle(scene.handle);
  Trace::Write("scene", nlohmann::ordered_json{{"name", scene.name}, {"buildIndex", scene.buildIndex}});
  TheState().sceneLoaded.Invoke(scene, mode);
  Application::RunAfterFirstSceneLoadHooks();
  return scene;
}

Scene SceneManager::GetActiveScene() { return SceneRegistry::GetActiveScene(); }

// Already false while the requested load itself runs, unless something asked for another one
// meanwhile.
bool SceneManager::loadPending() { return TheState().pending.has_value(); }

std::string SceneUtility::GetScenePathByBuildIndex(int buildIndex) {
  return SceneManager::buildList().PathAt(buildIndex);
}

int SceneUtility::GetBuildIndexByScenePath(const std::string& scenePath) {
  return SceneManager::buildList().IndexOf(scenePath);
}
