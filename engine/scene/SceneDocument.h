// A scene file or an object template, parsed and checked for its structure (ids,
// parents, transforms, names) but not yet for its component fields, which the
// component registry checks (SceneLoader). Plain data: no engine object is made.
//
// File format (JSON; // and /* */ comments allowed):
//   {
//     "name": "Stage1",                 optional, defaults to the file's stem
//     "objects": [
//       { "id": 1,                      positive whole number, unique in the file
//         "name": "Hook",               default "GameObject"
//         "parent": 0,                  id of the parent; 0, null or absent = a root
//         "tag": "Hook",                default "Untagged"
//         "layer": 0 or "Confetti",     0 ... 31 or a layer name; default 0
//         "active": true,               default true
//         "transform": { "position": [x, y, z], "rotation": [x, y, z] (Euler degrees)
//                        or [x, y, z, w], "scale": [x, y, z] },  all local, all optional
//         "components": [ { "type": "Hook", "enabled": true, "fields": { ... } } ] }
//     ]
//   }
// Children keep the order in which they stand in the file. A template file has
// the same shape and exactly one root object.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/FieldCodec.h"

struct SceneComponentData {
  std::string type;
  bool enabled = true;
  Scindra::Serialization::Json fields = Scindra::Serialization::Json::object();
};

struct SceneObjectData {
  std::int64_t id = 0;
  std::string name = "GameObject";
  std::int64_t parent = 0;  // 0: a root of the scene
  std::string tag = "Untagged";
  // A layer number, or a name the engine's layer table resolves when loading.
  std::variant<int, std::string> layer = 0;
  bool active = true;
  Vector3 localPosition = Vector3::zero();
  Quaternion localRotation = Quaternion::identity();
  Vector3 localScale = Vector3::one();
  std::vector<SceneComponentData> components;
};

struct SceneDocument {
  std::string path;  // as given, for messages
  std::string name;
  std::vector<SceneObjectData> objects;  // file order
  std::unordered_map<std::int64_t, std::size_t> indexById;

  // "'Name' (id 3)", the way errors name an object.
  static std::string Describe(const SceneObjectData& object);

  const SceneObjectData* Find(std::int64_t id) const {
    const auto it = indexById.find(id);
    return it == indexById.end() ? nullptr : &objects[it->second];
  }

  // Parses and checks. Throws SceneLoadError naming the file (and the object
  // and key) for malformed JSON, unknown keys, bad values, duplicate ids,
  // missing parents and parent cycles.
  static SceneDocument Parse(const std::string& text, const std::string& path);
  // Reads the file first; a missing or unreadable file is a SceneLoadError too.
  static SceneDocument Load(const std::string& path);

  // Ids of the root objects in file order.
  std::vector<std::int64_t> Roots() const;
};
