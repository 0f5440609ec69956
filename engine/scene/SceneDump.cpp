/*
 * Writes live objects as JSON trees. LoadedScenes gathers the roots of the scenes and passes each
 * to Object, which walks the subtree and has DumpOne write every object it opens. One DumpContext
 * serves a whole Object call and turns assets into paths.
 */
#include "engine/scene/SceneDump.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/ComponentRegistry.h"

using Scindra::Serialization::Json;
using Scindra::Serialization::WriteValue;

namespace {

// One object without its children.
Json DumpOne(const GameObject& object, DumpContext& ctx) {
  Json out = Json::object();
  out["name"] = object.name();
  out["tag"] = object.tag();
  out["layer"] = object.layer();
  out["active"] = object.activeSelf();
  const Transform& t = object.transformRef();
  out["transform"] = Json{{"position", WriteValue(t.localPosition(), ctx)},
                          {"rotation", WriteValue(t.localRotation(), ctx)},
                          {"scale", WriteValue(t.localScale(), ctx)}};
  Json components = Json::array();
  for (size_t i = 0; i < object.componentCount(); ++i) {
    const Component& c = object.componentAt(i);
    // The pose is already in the "transform" block, and SceneLoader refuses a "Transform" entry
    // among the components as well.
    if (dynamic_cast<const Transform*>(&c) != nullptr) continue;
    const ComponentTypeInfo* info = ComponentRegistry::Of(c);
    Json entry = Json::object();
    // An unregistered component still shows up under a readable type name, but without "fields",
    // as there is no registry entry to list them.
    entry["type"] = info != nullptr ? info->name : Scindra::Serialization::ReadableTypeName(typeid(c));
    if (info != nullptr) entry["fields"] = ComponentRegistry::Dump(c, ctx);
    components.push_back(std::move(entry));
  }
  out["components"] = std::move(components);
  return out;
}

}  // namespace

Json SceneDump::Object(const GameObject& object, bool recursive, const AssetResolver& assets) {
  DumpContext ctx(assets);
  if (!recursive) return DumpOne(object, ctx);
  // Depth first with an explicit stack of open objects (a tree may be deeper
  // than the call stack): an object is written when it is opened, its
  // children one by one, and it goes into its parent's "children" when the
  // last of them is done.
  struct Open {
    const Transform* transform;
    int32_t nextChild;
    Json json;
  };
  std::vector<Open> open;
  open.push_back(Open{&object.transformRef(), 0, DumpOne(object, ctx)});
  open.back().json["children"] = Json::array();
  for (;;) {
    // This reference dies with the push_back below, which may move the vector's storage. The
    // continue after it makes the next round fetch the top again.
    Open& top = open.back();
    if (top.nextChild < top.transform->childCount()) {
      // The counter moves on before the child is opened, so the parent resumes at the next
      // sibling. For a root with children A and B, and C under A, the objects are written as root,
      // A, C, B.
      const Transform& child = top.transform->GetChildRef(top.nextChild++);
      Json json = DumpOne(child.gameObjectRef(), ctx);
      json["children"] = Json::array();
      open.push_back(Open{&child, 0, std::move(json)});
      continue;
    }
    // Only the starting object is left and has no more children; it stays on the stack for the
    // return.
    if (open.size() == 1) break;
    // Moved out first, since pop_back destroys the entry that top refers to.
    Json done = std::move(top.json);
    open.pop_back();
    open.back().json["children"].push_back(std::move(done));
  }
  return std::move(open.back().json);
}

Json SceneDump::LoadedScenes() {
  Json scenes = Json::array();
  std::vector<Scene> all = SceneRegistry::LoadedScenes();
  const Scene kept = SceneRegistry::DontDestroyOnLoadScene();
  // The kept objects' scene is appended last, and only when it is valid.
  if (kept.IsValid()) all.push_back(kept);
  for (const Scene& scene : all) {
    Json roots = Json::array();
    for (const Handle<GameObject>& root : scene.GetRootGameObjects()) {
      // A handle that no longer yields an object is skipped.
      if (const GameObject* go = root.Get()) roots.push_back(Object(*go, true));
    }
    scenes.push_back(
        Json{{"scene", scene.name}, {"buildIndex", scene.buildIndex}, {"roots", std::move(roots)}});
  }
  return scenes;
}
