/*
 * Turns JSON text into a Material in one pass over the members of the top object. Parse hands
 * colours, numbers, vectors and textures to helpers together with the place reached so far, such
 * as textures._MainTex.offset, and a helper either returns the value or ends in Fail with that
 * place. The first fault ends the parse by exception, so a half-filled material is dropped and not
 * returned.
 */
#include "engine/builtin/MaterialFile.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/render/Material.h"
#include "engine/scene/FieldCodec.h"

namespace {

using Scindra::Serialization::FieldError;
using Scindra::Serialization::Json;

// Being noreturn lets the readers end in Fail without a return value. An empty where, used for
// faults of the whole document, leaves out the prefix.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::invalid_argument(where.empty() ? what : where + ": " + what);
}

// Returns the same object it was given, so begin() on the result and end() on the original belong
// together in the loops of Parse.
const Json& AsObject(const Json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "expected an object, got " + Scindra::Serialization::JsonKindName(j));
  return j;
}

Color ReadColour(const Json& j, const std::string& where) {
  try {
    return Scindra::Serialization::ReadColor(j);
  } catch (const FieldError& e) {
    Fail(where + e.path, e.problem);
  }
}

Vector2 ReadVector2(const Json& j, const std::string& where) {
  static const char* const names[] = {"x", "y"};
  float v[2];
  try {
    Scindra::Serialization::ReadFloats(j, v, names, "[x, y]");
  } catch (const FieldError& e) {
    Fail(where + e.path, e.problem);
  }
  return {v[0], v[1]};
}

float ReadFloat(const Json& j, const std::string& where) {
  if (!j.is_number()) Fail(where, "expected a number, got " + Scindra::Serialization::JsonKindName(j));
  const double d = j.get<double>();
  // A double such as 1e39 is finite but beyond the float maximum of about 3.4e38, and converting
  // it would be undefined.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
    Fail(where, "number out of the range of a 32-bit float");
  }
  return static_cast<float>(d);
}

std::shared_ptr<Texture2D> ReadTexture(const Json& j, const std::string& where,
                                       const MaterialFile::TextureLoader& loadTexture) {
  // A null asks for no texture and is valid; a path that finds nothing is an error below.
  if (j.is_null()) return nullptr;
  if (!j.is_string())
    Fail(where, "expected a texture's resource path, got " + Scindra::Serialization::JsonKindName(j));
  const std::string path = j.get<std::string>();
  std::shared_ptr<Texture2D> texture;
  try {
    // With an empty loader, a path counts as not found.
    texture = loadTexture ? loadTexture(path) : nullptr;
  } catch (const std::exception& e) {
    Fail(where, "texture \"" + path + "\" could not be loaded: " + e.what());
  }
  if (!texture) Fail(where, "texture \"" + path + "\" was not found");
  return texture;
}

}  // namespace

std::shared_ptr<Material> MaterialFile::Parse(std::string_view json, const std::string& name,
                                              const TextureLoader& loadTexture) {
  Json doc;
  try {
    doc = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    Fail("", std::string("malformed JSON: ") + e.what());
  }
  AsObject(doc, "");

  auto material = std::make_shared<Material>();
  // Set first, so that a "name" member in the file can replace it.
  material->name = name;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const Json& value = it.value();
    if (key == "name") {
      if (!value.is_string())
        Fail(key, "expected a string, got " + Scindra::Serialization::JsonKindName(value));
      material->name = value.get<std::string>();
    } else if (key == "shader") {
      if (!value.is_string() || value.get<std::string>().empty()) Fail(key, "expected the name of a shader");
      material->SetShaderName(value.get<std::string>());
    } else if (key == "color") {
      material->SetColor(ReadColour(value, key));
    } else if (key == "colors") {
      for (auto c = AsObject(value, key).begin(); c != value.end(); ++c) {
        material->SetColor(c.key(), ReadColour(c.value(), key + "." + c.key()));
      }
    } else if (key == "floats") {
      for (auto f = AsObject(value, key).begin(); f != value.end(); ++f) {
        material->SetFloat(f.key(), ReadFloat(f.value(), key + "." + f.key()));
      }
    } else if (key == "textures") {
      for (auto t = AsObject(value, key).begin(); t != value.end(); ++t) {
        const std::string where = key + "." + t.key();
        // A string or null is the short form; a number or an array takes the same way and is
        // refused by ReadTexture.
        if (!t.value().is_object()) {
          material->SetTexture(t.key(), ReadTexture(t.value(), where, loadTexture));
          continue;
        }
        // {"texture": path, "offset": [x, y], "scale": [x, y]}
        std::shared_ptr<Texture2D> texture;
        for (auto m = t.value().begin(); m != t.value().end(); ++m) {
          if (m.key() == "texture") {
            texture = ReadTexture(m.value(), where + ".texture", loadTexture);
          } else if (m.key() == "offset") {
            material->SetTextureOffset(t.key(), ReadVector2(m.value(), where + ".offset"));
          } else if (m.key() == "scale") {
            material->SetTextureScale(t.key(), ReadVector2(m.value(), where + ".scale"));
          } else {
            Fail(where + "." + m.key(), "unknown member (members: texture, offset, scale)");
          }
        }
        // Set after the loop, so the members may come in any order. An object without "texture"
        // sets a null texture.
        material->SetTexture(t.key(), std::move(texture));
      }
    } else {
      // Refusing unknown keys makes a misspelt member such as "colour" an error instead of a
      // silent default.
      Fail(key, "unknown member (members: name, shader, color, colors, floats, textures)");
    }
  }
  return material;
}
