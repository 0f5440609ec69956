/*
 * Turns scene JSON into a SceneDocument and reports structural faults as a SceneLoadError with
 * file, object and field. Load reads the bytes and hands them to Parse, which tokenises them, runs
 * ParseObject on each entry while filling objects and indexById side by side, and checks the
 * parent links last, since a parent may stand later in the file than its child. Whether a
 * component type, field or layer name exists is not decided here.
 */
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

using Value = rapidjson::Value;

// The structure of the file is walked on the tokenised text itself; only the
// values that codecs read later (component fields, rotations) become Json.
Json ToJson(const Value& v, const std::string& file, const std::string& who, const std::string& field) {
  // The problem is rethrown with its file, object and field, so that a caller of Parse has a
  // single error type to handle.
  try {
    return ConvertJsonValue(v);
  } catch (const JsonTextError& e) {
    throw SceneLoadError(file, who, field, e.problem);
  }
}

// A value as an error message shows it: short, and never a second error (the
// value itself may hold a key twice or nest too deeply).
std::string Text(const Value& v) {
  std::string text;
  try {
    // The replace handler swaps invalid UTF-8 for a substitute character; the default handler
    // would throw from inside the error report.
    text = ConvertJsonValue(v).dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const JsonTextError& e) {
    return std::string(v.IsObject()  ? "an object"
                       : v.IsArray() ? "an array"
                                     : "a value") +
           " (" + e.problem + ")";
  }
  // The result stays within 80 bytes: at most 77 of text plus three dots. If byte 77 is the second
  // byte of a two-byte character, the cut moves back to 76 and the message part has 79 bytes.
  if (text.size() > 80) {
    // Cut before a character's continuation bytes, so that the message stays UTF-8.
    std::size_t cut = 77;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "...";
  }
  return text;
}

std::string String(const Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

// Null when the key is absent. The value must already be known to be an object, and of two equal
// keys the first is returned, so CheckKeys has to run as well to catch the second.
const Value* Member(const Value& object, const char* key) {
  const auto it = object.FindMember(key);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

// Unknown keys and keys given twice are errors (a typo must not pass silently).
void CheckKeys(const Value& object, std::initializer_list<const char*> known, const std::string& file,
               const std::string& who, const std::string& prefix) {
  // Each key is compared with those before it, so the later of two equal keys is the one reported.
  // The scan stops at the first unknown or repeated key and so gets at most one member past the
  // number of known keys, which keeps the nested loop short.
  for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
    const std::string key = String(it->name);
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (!ok) throw SceneLoadError(file, who, prefix + key, "unknown key");
    for (auto other = object.MemberBegin(); other != it; ++other) {
      if (other->name == it->name) throw SceneLoadError(file, who, prefix + key, "the key appears twice");
    }
  }
}

bool IsWhole(const Value& v) { return v.IsInt64() || v.IsUint64(); }

Vector3 ReadVector(const Value& v, const std::string& file, const std::string& who,
                   const std::string& field) {
  static const char* const names[] = {"x", "y", "z"};
  float out[3];
  // The common form, three numbers, is read in place.
  if (v.IsArray() && v.Size() == 3 && v[0].IsNumber() && v[1].IsNumber() && v[2].IsNumber()) {
    // Skips the general conversion but still goes through ReadFloats, so both paths apply the same
    // rules to the numbers.
    const Json j = Json::array({v[0].GetDouble(), v[1].GetDouble(), v[2].GetDouble()});
    try {
      ReadFloats(j, out, names, "[x, y, z]");
    } catch (const FieldError& e) {
      throw SceneLoadError(file, who, field + e.path, e.problem);
    }
    return Vector3(out[0], out[1], out[2]);
  }
  // Other shapes, including a wrong length or a non-number, are left to ReadFloats to accept or
  // reject. A SceneLoadError from ToJson already names its place and passes this catch unchanged.
  try {
    ReadFloats(ToJson(v, file, who, field), out, names, "[x, y, z]");
  } catch (const FieldError& e) {
    throw SceneLoadError(file, who, field + e.path, e.problem);
  }
  return Vector3(out[0], out[1], out[2]);
}

// The label for errors improves as more is known: first the position, such as #3 in "objects",
// then "(id 7)", then "'Hook' (id 7)". Keys that are absent leave the defaults of SceneObjectData
// in place.
SceneObjectData ParseObject(const Value& j, std::size_t index, const std::string& file) {
  SceneObjectData object;
  std::string who = "#" + std::to_string(index) + " in \"objects\"";
  if (!j.IsObject()) throw SceneLoadError(file, who, "", "an object entry must be a JSON object");

  const Value* id = Member(j, "id");
  if (id == nullptr) throw SceneLoadError(file, who, "id", "missing");
  // Zero is refused because parent 0 marks a root, so an object with id 0 could never be named as
  // a parent.
  if (!id->IsInt64() || id->GetInt64() <= 0) {
    throw SceneLoadError(file, who, "id", "must be a positive whole number, got " + Text(*id));
  }
  object.id = id->GetInt64();
  who = "(id " + std::to_string(object.id) + ")";

  if (const Value* name = Member(j, "name")) {
    if (!name->IsString()) throw SceneLoadError(file, who, "name", "must be a string");
    object.name = String(*name);
  }
  who = SceneDocument::Describe(object);
  // Done only now so that the error can name the object. An "id" or "name" given twice has been
  // read from its first occurrence by then and is rejected here.
  CheckKeys(j, {"id", "name", "parent", "tag", "layer", "active", "transform", "components"}, file, who, "");

  // Null and an absent key both leave parent at 0, and an explicit 0 is accepted too. Whether the
  // id exists is checked in Parse, once all objects are read.
  if (const Value* parent = Member(j, "parent"); parent != nullptr && !parent->IsNull()) {
    if (!parent->IsInt64() || parent->GetInt64() < 0) {
      throw SceneLoadError(file, who, "parent", "must be the id of another object, got " + Text(*parent));
    }
    object.parent = parent->GetInt64();
  }
  if (const Value* tag = Member(j, "tag")) {
    if (!tag->IsString() || tag->GetStringLength() == 0) {
      throw SceneLoadError(file, who, "tag", "must be a non-empty string");
    }
    object.tag = String(*tag);
  }
  if (const Value* layer = Member(j, "layer")) {
    // A whole number beyond the signed range still enters this branch and gets the range message;
    // 2.0 falls through to the last one. A name is stored as it stands and resolved by the loader.
    if (IsWhole(*layer)) {
      if (!layer->IsInt64() || layer->GetInt64() < 0 || layer->GetInt64() > 31) {
        throw SceneLoadError(file, who, "layer", "must be 0 ... 31, got " + Text(*layer));
      }
      object.layer = static_cast<int>(layer->GetInt64());
    } else if (layer->IsString()) {
      object.layer = String(*layer);
    } else {
      throw SceneLoadError(file, who, "layer", "must be a layer number or a layer name");
    }
  }
  if (const Value* active = Member(j, "active")) {
    if (!active->IsBool()) throw SceneLoadError(file, who, "active", "must be true or false");
    object.active = active->GetBool();
  }
  if (const Value* tf = Member(j, "transform")) {
    if (!tf->IsObject()) throw SceneLoadError(file, who, "transform", "must be an object");
    CheckKeys(*tf, {"position", "rotation", "scale"}, file, who, "transform.");
    if (const Value* p = Member(*tf, "position"))
      object.localPosition = ReadVector(*p, file, who, "transform.position");
    if (const Value* r = Member(*tf, "rotation")) {
      try {
        object.localRotation = ReadQuaternion(ToJson(*r, file, who, "transform.rotation"));
      } catch (const FieldError& e) {
        throw SceneLoadError(file, who, "transform.rotation" + e.path, e.problem);
      }
    }
    if (const Value* sc = Member(*tf, "scale"))
      object.localScale = ReadVector(*sc, file, who, "transform.scale");
  }
  if (const Value* comps = Member(j, "components")) {
    if (!comps->IsArray()) throw SceneLoadError(file, who, "components", "must be an array");
    object.components.reserve(comps->Size());
    for (rapidjson::SizeType i = 0; i < comps->Size(); ++i) {
      const Value& c = (*comps)[i];
      const std::string at = "components[" + std::to_string(i) + "]";
      if (!c.IsObject()) throw SceneLoadError(file, who, at, "must be an object with a \"type\"");
      // The type is not read yet, so these errors use the index, as in "components[2].enabled";
      // once it is known, errors name the type instead.
      CheckKeys(c, {"type", "enabled", "fields"}, file, who, at + ".");
      SceneComponentData data;
      const Value* type = Member(c, "type");
      if (type == nullptr || !type->IsString() || type->GetStringLength() == 0) {
        throw SceneLoadError(file, who, at + ".type", "missing or not a string");
      }
      data.type = String(*type);
      if (const Value* enabled = Member(c, "enabled")) {
        if (!enabled->IsBool())
          throw SceneLoadError(file, who, data.type + ".enabled", "must be true or false");
        data.enabled = enabled->GetBool();
      }
      // Without this key, data.fields stays an empty object, so the loader can iterate over it
      // without a special case.
      if (const Value* fields = Member(c, "fields")) {
        if (!fields->IsObject()) throw SceneLoadError(file, who, data.type + ".fields", "must be an object");
        data.fields = ToJson(*fields, file, who, data.type + ".fields");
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
  // stem() removes only the last extension: "Stage1.scene.json" gives "Stage1.scene", and the loop
  // below takes off the rest.
  doc.name = std::filesystem::path(path).stem().string();
  // "Stage1.scene.json" and "Spark.prefab.json" are named "Stage1" and "Spark".
  for (const char* suffix : {".scene", ".prefab"}) {
    const std::string sfx(suffix);
    // The size must be strictly greater, so a file called ".scene.json" keeps the name ".scene"
    // instead of ending up with an empty one.
    if (doc.name.size() > sfx.size() &&
        doc.name.compare(doc.name.size() - sfx.size(), sfx.size(), sfx) == 0) {
      doc.name.resize(doc.name.size() - sfx.size());
    }
  }

  // Owns the values that the Member pointers below refer to. The document returned holds copies,
  // so root may go when Parse ends.
  rapidjson::Document root;
  try {
    ParseJsonText(text, root);
  } catch (const JsonTextError& e) {
    throw SceneLoadError(path, "", "",
                         "malformed JSON at line " + std::to_string(e.line) + ", column " +
                             std::to_string(e.column) + ": " + e.problem);
  }
  if (!root.IsObject()) throw SceneLoadError(path, "", "", "the file must hold a JSON object");
  CheckKeys(root, {"name", "objects"}, path, "", "");
  if (const Value* name = Member(root, "name")) {
    if (!name->IsString()) throw SceneLoadError(path, "", "name", "must be a string");
    doc.name = String(*name);
  }
  const Value* objects = Member(root, "objects");
  if (objects == nullptr || !objects->IsArray())
    throw SceneLoadError(path, "", "objects", "missing or not an array");
  doc.objects.reserve(objects->Size());
  for (rapidjson::SizeType i = 0; i < objects->Size(); ++i) {
    SceneObjectData object = ParseObject((*objects)[i], i, path);
    // The index stored is the position the object takes in the push_back below. A failed emplace
    // leaves the earlier entry alone, so the lookup in the message finds the first user of the id.
    if (!doc.indexById.emplace(object.id, doc.objects.size()).second) {
      throw SceneLoadError(
          path, Describe(object), "id",
          "the id is used by " + Describe(doc.objects[doc.indexById[object.id]]) + " already");
    }
    doc.objects.push_back(std::move(object));
  }
  for (const SceneObjectData& object : doc.objects) {
    if (object.parent == 0) continue;
    if (object.parent == object.id)
      throw SceneLoadError(path, Describe(object), "parent", "an object cannot be its own parent");
    // The cycle walk below relies on this check: it looks parents up with at(), which would throw
    // for an unknown id.
    if (!doc.Find(object.parent)) {
      throw SceneLoadError(path, Describe(object), "parent",
                           "no object with id " + std::to_string(object.parent) + " in this file");
    }
  }
  // Parent cycles, in time linear in the object count: each chain is walked
  // up only until it meets an object already known to reach a root. An object
  // met twice in one walk closes a loop; the first object in file order whose
  // chain runs into one is named.
  {
    enum : char { kUnknown, kOnWalk, kReachesRoot };
    std::vector<char> state(doc.objects.size(), kUnknown);
    std::vector<std::size_t> walk;
    for (std::size_t i = 0; i < doc.objects.size(); ++i) {
      walk.clear();
      std::size_t at = i;
      // Take A with parent B, B with parent C, and C with parent B. The walk from A marks A, B and
      // C, then meets B again while it is kOnWalk, so A is named with a loop at B.
      while (state[at] == kUnknown) {
        state[at] = kOnWalk;
        walk.push_back(at);
        const std::int64_t parent = doc.objects[at].parent;
        // A root leaves the loop while itself marked kOnWalk, which is why the test below also
        // asks for a nonzero parent before it reports a loop.
        if (parent == 0) break;
        at = doc.indexById.at(parent);
      }
      if (state[at] == kOnWalk && doc.objects[at].parent != 0) {
        const SceneObjectData& object = doc.objects[i];
        throw SceneLoadError(path, Describe(object), "parent",
                             at == i ? "the parent chain loops back to this object"
                                     : "the parent chain runs into a loop at " + Describe(doc.objects[at]));
      }
      // Covers both good endings, at a root or at an object already settled. Each object is put on
      // a walk only once, which makes the whole check linear.
      for (std::size_t k : walk) state[k] = kReachesRoot;
    }
  }
  return doc;
}

SceneDocument SceneDocument::Load(const std::string& path) {
  // Binary mode passes the bytes on without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneLoadError(path, "", "", "the file cannot be opened");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw SceneLoadError(path, "", "", "the file cannot be read");
  return Parse(text.str(), path);
}

// Scans all objects and builds a new list on each call.
std::vector<std::int64_t> SceneDocument::Roots() const {
  std::vector<std::int64_t> roots;
  for (const SceneObjectData& object : objects) {
    if (object.parent == 0) roots.push_back(object.id);
  }
  return roots;
}
