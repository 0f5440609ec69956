// Object templates (prefabs) loaded from resource paths: a template file has
// the scene-file shape with exactly one root object (SceneDocument.h). Each
// path is loaded once and kept as an engine template (GameObject::CreateTemplate)
// that Instantiate copies; Engine::Reset destroys templates, and the next Load
// reads the file again.
//
// Where a resource path's file is: the locator, by default the file
// "<resources root>/<path>.prefab.json" (or "<path>.json", or the path as given
// when it has an extension), under SetResourcesRoot (default: the environment
// variable SCINDRA_RESOURCES, else "assets/Resources"). Paths that leave the
// root ("..", absolute) are refused. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"

class ObjectTemplates {
 public:
  // The template at `resourcePath`. Throws SceneLoadError when the file is
  // missing or wrong (naming file, object, field) or a template refers back
  // to itself.
  static Handle<GameObject> Load(const std::string& resourcePath);
  // As Load, but an empty handle and a log line instead of an exception.
  static Handle<GameObject> TryLoad(const std::string& resourcePath);

  static void SetResourcesRoot(std::string root);
  static std::string resourcesRoot();
  // Replaces the default file lookup; the locator returns the file path, or
  // empty when the resource does not exist. An empty function restores it.
  static void SetLocator(std::function<std::string(const std::string& resourcePath)> locator);
  // The file the current locator finds, or empty.
  static std::string Locate(const std::string& resourcePath);

  // Forgets the loaded templates (destroying them).
  static void Clear();
};
