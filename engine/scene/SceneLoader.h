// Builds the objects of a scene file or template (SceneDocument) into the
// engine, all or nothing.
//
// 1. Check: every component type is registered, every field is known and its
//    value has the right type, every reference resolves (objects of the file,
//    their components by type, templates by resource path), every asset is
//    found and every layer name exists. Nothing is created (referenced
//    templates are loaded, as resources).
// 2. Build, inside one CreationBatch: the objects in file order (name, tag,
//    layer, active), their parents, local poses and components, then every
//    field. Should anything still fail, the batch is cancelled: every object
//    made is destroyed without running a hook.
// 3. Commit: Awake then OnEnable of every component, object by object in file
//    order, after the whole tree and its references exist; Start follows at
//    the engine's next Start point, so every creation hook of the load runs
//    before any start hook.
//
// Errors are SceneLoadError naming the file, the object and the field.
// Main thread only; not from inside a CreationBatch of the caller's (a load
// must be able to cancel its own objects alone).
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/scene/AssetResolver.h"
#include "engine/scene/SceneDocument.h"

class SceneLoader {
 public:
  // Builds every object of `doc` into the active scene. Returns the roots in
  // file order.
  // `checked`: the caller has run Check on this document already (and
  // nothing it depends on, such as the registry, has changed since).
  static std::vector<Handle<GameObject>> Build(const SceneDocument& doc,
                                               AssetResolver& assets = AssetResolver::Default(),
                                               bool checked = false);
  // Builds `doc`, which must have exactly one root, as a template (an object
  // outside every scene that Instantiate copies). No hook runs for it.
  static Handle<GameObject> BuildTemplate(const SceneDocument& doc,
                                          AssetResolver& assets = AssetResolver::Default());
  // Only step 1: throws what Build would throw and creates nothing.
  static void Check(const SceneDocument& doc, AssetResolver& assets = AssetResolver::Default());
};
