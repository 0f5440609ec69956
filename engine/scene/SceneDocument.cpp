#include "engine/scene/SceneDocument.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "engine/scene/JsonText.h"
#include "engine/scene/SceneLoadError.h"

using Scindra::Serialization::FieldError;
using Scindra::Serialization::Json;
using Scindra::Serialization::ReadFloats;
using Scindra::Serialization::ReadQuaternion;

namespace {

void CheckKeys(const Json& object, std::initializer_list<const char*> known, const std::string& file,
               const std::string& who, const std::string& prefix) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) throw SceneLoadError(file, who, prefix + it.key(), "unknown key");
  }
}

Vector3 ReadVector(const Json& j, const std::string& file, const std::string& who, const std::string& field) {
  static const char* const names[] = {"x", "y", "z"};
  float v[3];
  try {
    ReadFloats(j, v, names, "[x, y, z]");
  } catch (const FieldError& e) {
    throw SceneLoadError(file, who, field + e.path, e.problem);
  }
  return Vector3(v[0], v[1], v[2]);
}

// Takes the component field values out of `j` (moved, not copied: a large
// scene holds most of its bytes there).
SceneObjectData ParseObject(Json& j, std::size_t index, const std::string& file) {
  SceneObjectData object;
  std::string who = "#" + std::to_string(index) + " in \"objects\"";
  if (!j.is_object()) throw SceneLoadError(file, who, "", "an object entry must be a JSON object");

  const auto id = j.find("id");
  if (id == j.end()) throw SceneLoadError(file, who, "id", "missing");
  if (!id->is_number_integer() || id->get<std::int64_t>() <= 0) {
    throw SceneLoadError(file, who, "id", "must be a positive whole number, got " + id->dump());
  }
  object.id = id->get<std::int64_t>();
  who = "(id " + std::to_string(object.id) + ")";

  if (const auto name = j.find("name"); name != j.end()) {
    if (!name->is_string()) throw SceneLoadError(file, who, "name", "must be a string");
    object.name = name->get<std::string>();
  }
  who = SceneDocument::Describe(object);
  CheckKeys(j, {"id", "name", "parent", "tag", "layer", "active", "transform", "components"}, file, who, "");

  if (const auto parent = j.find("parent"); parent != j.end() && !parent->is_null()) {
    if (!parent->is_number_integer() || parent->get<std::int64_t>() < 0) {
      throw SceneLoadError(file, who, "parent", "must be the id of another object, got " + parent->dump());
    }
    object.parent = parent->get<std::int64_t>();
  }
  if (const auto tag = j.find("tag"); tag != j.end()) {
    if (!tag->is_string() || tag->get<std::string>().empty()) {
      throw SceneLoadError(file, who, "tag", "must be a non-empty string");
    }
    object.tag = tag->get<std::string>();
  }
  if (const auto layer = j.find("layer"); layer != j.end()) {
    if (layer->is_number_integer()) {
      const auto n = layer->get<std::int64_t>();
      if (n < 0 || n > 31) throw SceneLoadError(file, who, "layer", "must be 0 ... 31, got " + layer->dump());
      object.layer = static_cast<int>(n);
    } else if (layer->is_string()) {
      object.layer = layer->get<std::string>();
    } else {
      throw SceneLoadError(file, who, "layer", "must be a layer number or a layer name");
    }
  }
  if (const auto active = j.find("active"); active != j.end()) {
    if (!active->is_boolean()) throw SceneLoadError(file, who, "active", "must be true or false");
    object.active = active->get<bool>();
  }
  if (const auto tf = j.find("transform"); tf != j.end()) {
    if (!tf->is_object()) throw SceneLoadError(file, who, "transform", "must be an object");
    CheckKeys(*tf, {"position", "rotation", "scale"}, file, who, "transform.");
    if (const auto p = tf->find("position"); p != tf->end()) {
      object.localPosition = ReadVector(*p, file, who, "transform.position");
    }
    if (const auto r = tf->find("rotation"); r != tf->end()) {
      try {
        object.localRotation = ReadQuaternion(*r);
      } catch (const FieldError& e) {
        throw SceneLoadError(file, who, "transform.rotation" + e.path, e.problem);
      }
    }
    if (const auto s = tf->find("scale"); s != tf->end()) {
      object.localScale = ReadVector(*s, file, who, "transform.scale");
    }
  }
  if (const auto comps = j.find("components"); comps != j.end()) {
    if (!comps->is_array()) throw SceneLoadError(file, who, "components", "must be an array");
    for (std::size_t i = 0; i < comps->size(); ++i) {
      Json& c = (*comps)[i];
      const std::string at = "components[" + std::to_string(i) + "]";
      if (!c.is_object()) throw SceneLoadError(file, who, at, "must be an object with a \"type\"");
      CheckKeys(c, {"type", "enabled", "fields"}, file, who, at + ".");
      SceneComponentData data;
      const auto type = c.find("type");
      if (type == c.end() || !type->is_string() || type->get<std::string>().empty()) {
        throw SceneLoadError(file, who, at + ".type", "missing or not a string");
      }
      data.type = type->get<std::string>();
      if (const auto enabled = c.find("enabled"); enabled != c.end()) {
        if (!enabled->is_boolean()) throw SceneLoadError(file, who, data.type + ".enabled", "must be true or false");
        data.enabled = enabled->get<bool>();
      }
      if (const auto fields = c.find("fields"); fields != c.end()) {
        if (!fields->is_object()) throw SceneLoadError(file, who, data.type + ".fields", "must be an object");
        data.fields = std::move(*fields);
      }
      object.components.push_back(std::move(data));
    }
  }
  return object;
}

}  // namespace

std::string SceneDocument::Describe(const SceneObjectData& object) {
  return "'" + object.name + "' (id " + std::to_string(object.id) + ")";
}

SceneDocument SceneDocument::Parse(const std::string& text, const std::string& path) {
  SceneDocument doc;
  doc.path = path;
  doc.name = std::filesystem::path(path).stem().string();
  // "Stage1.scene.json" and "Spark.prefab.json" are named "Stage1" and "Spark".
  for (const char* suffix : {".scene", ".prefab"}) {
    const std::string sfx(suffix);
    if (doc.name.size() > sfx.size() && doc.name.compare(doc.name.size() - sfx.size(), sfx.size(), sfx) == 0) {
      doc.name.resize(doc.name.size() - sfx.size());
    }
  }

  Json root;
  try {
    root = ParseJsonText(text);
  } catch (const JsonTextError& e) {
    if (e.line == 0) throw SceneLoadError(path, "", "", "malformed JSON: " + e.problem);
    throw SceneLoadError(path, "", "", "malformed JSON at line " + std::to_string(e.line) + ", column " +
                                           std::to_string(e.column) + ": " + e.problem);
  }
  if (!root.is_object()) throw SceneLoadError(path, "", "", "the file must hold a JSON object");
  CheckKeys(root, {"name", "objects"}, path, "", "");
  if (const auto name = root.find("name"); name != root.end()) {
    if (!name->is_string()) throw SceneLoadError(path, "", "name", "must be a string");
    doc.name = name->get<std::string>();
  }
  const auto objects = root.find("objects");
  if (objects == root.end() || !objects->is_array()) {
    throw SceneLoadError(path, "", "objects", "missing or not an array");
  }
  doc.objects.reserve(objects->size());
  for (std::size_t i = 0; i < objects->size(); ++i) {
    SceneObjectData object = ParseObject((*objects)[i], i, path);
    if (!doc.indexById.emplace(object.id, doc.objects.size()).second) {
      throw SceneLoadError(path, Describe(object), "id",
                           "the id is used by " + Describe(doc.objects[doc.indexById[object.id]]) + " already");
    }
    doc.objects.push_back(std::move(object));
  }
  for (const SceneObjectData& object : doc.objects) {
    if (object.parent == 0) continue;
    if (object.parent == object.id) throw SceneLoadError(path, Describe(object), "parent", "an object cannot be its own parent");
    if (!doc.Find(object.parent)) {
      throw SceneLoadError(path, Describe(object), "parent",
                           "no object with id " + std::to_string(object.parent) + " in this file");
    }
  }
  // A parent chain longer than the object count has a cycle.
  for (const SceneObjectData& object : doc.objects) {
    std::int64_t at = object.parent;
    std::size_t steps = 0;
    while (at != 0) {
      if (at == object.id || ++steps > doc.objects.size()) {
        throw SceneLoadError(path, Describe(object), "parent", "the parent chain loops back to this object");
      }
      at = doc.Find(at)->parent;
    }
  }
  return doc;
}

SceneDocument SceneDocument::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneLoadError(path, "", "", "the file cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw SceneLoadError(path, "", "", "the file cannot be read");
  return Parse(text.str(), path);
}

std::vector<std::int64_t> SceneDocument::Roots() const {
  std::vector<std::int64_t> roots;
  for (const SceneObjectData& object : objects) {
    if (object.parent == 0) roots.push_back(object.id);
  }
  return roots;
}
