/*
 * Reads rotations, colours and references from the JSON shapes a scene file may use, and writes
 * references for the dump. The rotation and colour readers test for the special shapes first and
 * let the rest fall through to the four-number form, whose message then names the accepted shapes.
 * Errors carry a path relative to the value being read, and callers put their own part in front.
 * References are only checked for shape here; ReadHandle and ReadBoundCalls resolve them
 * afterwards through the ReadContext.
 */
#include "engine/scene/FieldCodec.h"

#include <cctype>

namespace Scindra::Serialization {

void ThrowExpected(const char* expected, const Json& got) {
  throw FieldError{"", std::string("expected ") + expected + ", got " + JsonKindName(got)};
}

Quaternion ReadQuaternion(const Json& j) {
  // Three numbers are Euler angles in degrees (applied z, x, y); four are x, y, z, w.
  if (j.is_array() && j.size() == 3) {
    static const char* const names[] = {"x", "y", "z"};
    float e[3];
    ReadFloats(j, e, names, "Euler angles [x, y, z] in degrees");
    return Quaternion::Euler(e[0], e[1], e[2]);
  }
  if (j.is_object() && j.contains("euler")) {
    if (j.size() != 1) throw FieldError{"", "\"euler\" stands alone in a rotation"};
    static const char* const names[] = {"x", "y", "z"};
    float e[3];
    // ReadFloats sees only the inner value and reports "[1]", say; the prefix makes it
    // ".euler[1]". The bare throw passes on the same object with its changed path.
    try {
      ReadFloats(j["euler"], e, names, "Euler angles [x, y, z] in degrees");
    } catch (FieldError& err) {
      err.path = ".euler" + err.path;
      throw;
    }
    return Quaternion::Euler(e[0], e[1], e[2]);
  }
  // An object with only x, y and z also lands here and fails with ".w" missing, since Euler angles
  // in object form need the "euler" member.
  static const char* const names[] = {"x", "y", "z", "w"};
  float q[4];
  ReadFloats(j, q, names, "Euler angles [x, y, z] or a quaternion [x, y, z, w]");
  // This is the squared length, so the bounds allow lengths of about 0.99 to 1.01. [0, 0.707, 0,
  // 0.707] gives about 0.9997 and passes; four zeros are refused, so Normalize does not get a zero
  // length.
  const float len2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
  // A rotation must be a unit quaternion; tolerate authoring round-off only.
  if (len2 < 0.98f || len2 > 1.02f) throw FieldError{"", "a rotation quaternion must have length 1"};
  return Quaternion::Normalize(Quaternion(q[0], q[1], q[2], q[3]));
}

namespace {

// Gives 0 to 15, or -1 for any other character. The cast to unsigned char matters because tolower
// is undefined for negative values other than EOF.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (l >= 'a' && l <= 'f') return l - 'a' + 10;
  return -1;
}

}  // namespace

Color ReadColor(const Json& j) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
      throw FieldError{"", "a colour string is \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\""};
    }
    // Alpha starts at 1 and keeps that value for the seven-character form.
    float c[4] = {0, 0, 0, 1};
    // Seven characters give three rounds and nine give four, so neither `c` nor `s` is overrun.
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      const int hi = HexDigit(s[1 + i * 2]);
      const int lo = HexDigit(s[2 + i * 2]);
      if (hi < 0 || lo < 0) throw FieldError{"", "\"" + s + "\" is not a hexadecimal colour"};
      // "80" becomes 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color(c[0], c[1], c[2], c[3]);
  }
  if (j.is_array() && j.size() == 3) {
    static const char* const names[] = {"r", "g", "b"};
    float c[3];
    ReadFloats(j, c, names, "[r, g, b, a]");
    return Color(c[0], c[1], c[2], 1.0f);
  }
  if (j.is_object() && !j.contains("a")) {
    static const char* const names[] = {"r", "g", "b"};
    float c[3];
    ReadFloats(j, c, names, "{r, g, b, a}");
    return Color(c[0], c[1], c[2], 1.0f);
  }
  // Numbers are not clamped to 0..1 here, so 1.5 is passed on as written.
  static const char* const names[] = {"r", "g", "b", "a"};
  float c[4];
  ReadFloats(j, c, names, "a colour [r, g, b, a], [r, g, b] or \"#RRGGBB\"");
  return Color(c[0], c[1], c[2], c[3]);
}

}  // namespace Scindra::Serialization

namespace Scindra::Serialization {

// Types that differ only in namespace get the same short name. Register falls back on this name
// for types without serialized fields, so two such types need explicit names or Add throws.
std::string ReadableTypeName(const std::type_info& type) {
  std::string name = engine_detail::DemangledTypeName(type.name());
  // "Scindra::Demo::Slicer" reads as "Slicer" in messages, like the file names it.
  const auto colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

// On return exactly one of fileId and templatePath is set. Null is not accepted here; ReadHandle
// deals with it before calling.
void ReadReferenceJson(const Json& j, ReferenceQuery& query) {
  if (j.is_number_integer()) {
    // An unsigned number too large for int64 turns negative in the conversion and is refused as
    // well.
    if (j.get<std::int64_t>() <= 0)
      throw FieldError{"", "an object id is a positive whole number, got " + j.dump()};
    query.fileId = j.get<std::int64_t>();
    return;
  }
  if (!j.is_object())
    ThrowExpected("a reference (null, an object id, {\"object\": id, \"type\": T} or {\"template\": path})",
                  j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "object" && it.key() != "type" && it.key() != "template") {
      throw FieldError{"." + it.key(), "unknown member of a reference"};
    }
  }
  const auto object = j.find("object");
  const auto templ = j.find("template");
  // The two sides are equal when both members are absent or both are present, so one test refuses
  // both cases.
  if ((object == j.end()) == (templ == j.end())) {
    throw FieldError{"", "a reference names either an \"object\" or a \"template\""};
  }
  if (object != j.end()) {
    if (!object->is_number_integer() || object->get<std::int64_t>() <= 0) {
      throw FieldError{".object", "an object id is a positive whole number, got " + object->dump()};
    }
    query.fileId = object->get<std::int64_t>();
  } else {
    if (!templ->is_string() || templ->get<std::string>().empty()) {
      throw FieldError{".template", "a template is named by its resource path"};
    }
    query.templatePath = templ->get<std::string>();
  }
  // Without "type", componentType stays empty, and the caller decides whether a given name is
  // allowed: ReadHandle refuses one for a GameObject.
  if (const auto type = j.find("type"); type != j.end()) {
    if (!type->is_string() || type->get<std::string>().empty())
      throw FieldError{".type", "a component type name"};
    query.componentType = type->get<std::string>();
  }
}

Json WriteContext::Reference(ObjectId id) {
  Object* object = engine_detail::LookupObject(id);
  if (object == nullptr) return nullptr;
  // The dump names the object instead of giving its id, so this output cannot be read back by
  // ReadReferenceJson, which wants a number.
  if (auto* go = dynamic_cast<GameObject*>(object)) return Json{{"object", go->name()}};
  auto* component = dynamic_cast<Component*>(object);
  if (component == nullptr) return nullptr;
  // typeid of the dereferenced pointer names the actual class, even when the field's handle is
  // declared for a base class.
  return Json{{"object", component->name()}, {"type", ReadableTypeName(typeid(*component))}};
}

}  // namespace Scindra::Serialization
