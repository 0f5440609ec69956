// Reads a material asset from JSON:
//
//   {
//     "name": "Rope",                        // optional; the file name by default
//     "shader": "Standard",                  // optional; "Standard" by default
//     "color": [0.8, 0.6, 0.4, 1],           // "_Color" (a colour as in scene files)
//     "colors":   { "_EmissionColor": "#202020" },
//     "floats":   { "_Destruction": 0, "_Glossiness": 0.3 },
//     "textures": { "_MainTex": "Textures/Rope",
//                   "_DetailTex": { "texture": "Textures/Grain", "offset": [0, 0], "scale": [4, 1] } }
//   }
//
// Colours: [r, g, b], [r, g, b, a], {"r": .., "g": .., "b": .., "a": ..} or
// "#RRGGBB(AA)". A texture is a Texture2D resource path (or null for none).
// Comments are allowed. Unknown members, wrong kinds, non-finite numbers and
// textures that do not load are errors.
//
// Thread: whichever thread loads resources (textures load through Resources).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class Material;
class Texture2D;

struct MaterialFile {
  // Finds a texture by resource path: the texture, nullptr when nothing is
  // there, or throws with the reason.
  using TextureLoader = std::function<std::shared_ptr<Texture2D>(const std::string& path)>;

  // Throws std::invalid_argument saying what is wrong (where in the file and
  // why; the caller adds the file's name). `name` is the file name, used when
  // the file names no material.
  static std::shared_ptr<Material> Parse(std::string_view json, const std::string& name,
                                         const TextureLoader& loadTexture);
};
