// An object template (a prefab): a tree of objects stored as a JSON file under the
// resources, instantiated into the scene. The scene module owns what a template holds
// and how it is built; it derives its template class from this one and registers the
// loader with Resources::RegisterLoader<ObjectTemplate>(...). Until then,
// Resources::Load<ObjectTemplate> reports that templates are not supported.
#pragma once

#include <string>

class ObjectTemplate {
 public:
  virtual ~ObjectTemplate() = default;
  // The file name without folder and extension ("SoundManager").
  std::string name;
};
