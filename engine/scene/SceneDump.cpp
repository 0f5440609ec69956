#include "engine/scene/SceneDump.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/scene/ComponentRegistry.h"

using Scindra::Serialization::Json;
using Scindra::Serialization::WriteValue;

Json SceneDump::Object(const GameObject& object, bool recursive, const AssetResolver& assets) {
  DumpContext ctx(assets);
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
    if (dynamic_cast<const Transform*>(&c) != nullptr) continue;
    const ComponentTypeInfo* info = ComponentRegistry::Of(c);
    Json entry = Json::object();
    entry["type"] = info != nullptr ? info->name : Scindra::Serialization::ReadableTypeName(typeid(c));
    if (info != nullptr) entry["fields"] = ComponentRegistry::Dump(c, ctx);
    components.push_back(std::move(entry));
  }
  out["components"] = std::move(components);
  if (recursive) {
    Json children = Json::array();
    for (int32_t i = 0; i < t.childCount(); ++i)
      children.push_back(Object(t.GetChildRef(i).gameObjectRef(), true, assets));
    out["children"] = std::move(children);
  }
  return out;
}

Json SceneDump::LoadedScenes() {
  Json scenes = Json::array();
  std::vector<Scene> all = SceneRegistry::LoadedScenes();
  const Scene kept = SceneRegistry::DontDestroyOnLoadScene();
  if (kept.IsValid()) all.push_back(kept);
  for (const Scene& scene : all) {
    Json roots = Json::array();
    for (const Handle<GameObject>& root : scene.GetRootGameObjects()) {
      if (const GameObject* go = root.Get()) roots.push_back(Object(*go, true));
    }
    scenes.push_back(
        Json{{"scene", scene.name}, {"buildIndex", scene.buildIndex}, {"roots", std::move(roots)}});
  }
  return scenes;
}
