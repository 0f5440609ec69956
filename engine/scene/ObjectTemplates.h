// Object templates (prefabs) loaded from resource paths: a template file has
// the scene-file shape with exactly one root object (SceneDocument.h). Each
// path is loaded once and kept as an engine template (GameObject::CreateTemplate)
// that Instantiate copies; Engine::Reset destroys templates, and the next Load
// reads the file again.
//
// Files are found by Resources (engine/resources: its root, its path rules,
// no path may leave the root), trying "<path>.prefab.json", "<path>.json" and
// the path as written. Resources::Load<ObjectTemplate>(path) gives the same
// template (a SceneObjectTemplate) once InstallResourcesLoader has run, which
// every Load here and every SceneManager call does. Main thread only (a
// template is made of engine objects).
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/resources/ObjectTemplate.h"

// What Resources::Load<ObjectTemplate> returns for a template file.
class SceneObjectTemplate : public ObjectTemplate {
 public:
  // The template's root object (a template: outside every scene).
  Handle<GameObject> root;
};

class ObjectTemplates {
 public:
  // The template at `resourcePath`. Throws SceneLoadError when the file is
  // missing, refused or wrong (naming file, object, field), or when a template
  // refers back to itself.
  static Handle<GameObject> Load(const std::string& resourcePath);
  // As Load, but an empty handle and an error in the log instead of an exception.
  static Handle<GameObject> TryLoad(const std::string& resourcePath);

  // Makes Resources::Load<ObjectTemplate> load through here. Idempotent.
  static void InstallResourcesLoader();

  // Forgets the loaded templates (destroying them).
  static void Clear();
};
