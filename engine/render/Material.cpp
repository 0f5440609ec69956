/*
 * Keeps a material's values in three maps keyed by property name: floats, colours, and texture
 * slots that pair a texture with its offset and scale. The setters check numbers before touching a
 * map, so a rejected call leaves the material as it was. The getters look up without inserting, so
 * reading a missing property does not make HasProperty true.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <string>

#include "engine/log/Checks.h"

namespace {

void CheckFinite(std::string_view property, float value) {
  if (!std::isfinite(value)) [[unlikely]]
    Check::FailArgument("Material: value of \"" + std::string(property) + "\" is not finite, got " +
                        Check::ValueText(value));
}

}  // namespace

Material::Material(std::string shaderName) : shaderName_(std::move(shaderName)) {
  colors_["_Color"] = Color::white();
  textures_["_MainTex"] = TextureSlot{};
}

void Material::SetFloat(std::string_view property, float value) {
  CheckFinite(property, value);
  // The maps compare with std::less<>, so find takes the string_view as it is and a std::string
  // key is built only for a new entry.
  auto it = floats_.find(property);
  if (it == floats_.end())
    floats_.emplace(std::string(property), value);
  else
    it->second = value;
}

float Material::GetFloat(std::string_view property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetColor(std::string_view property, const Color& value) {
  // All four channels are checked before the store, so a bad alpha cannot leave a half-written
  // colour.
  for (int i = 0; i < 4; ++i) CheckFinite(property, value[i]);
  auto it = colors_.find(property);
  if (it == colors_.end())
    colors_.emplace(std::string(property), value);
  else
    it->second = value;
}

Color Material::GetColor(std::string_view property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::clear() : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture) {
  auto it = textures_.find(property);
  // A new slot starts with offset (0, 0) and scale (1, 1); an existing one keeps both when its
  // texture changes. Setting null keeps the slot, so HasProperty stays true.
  if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
  it->second.texture = std::move(texture);
}

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second.texture;
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
  CheckFinite(property, offset.x);
  CheckFinite(property, offset.y);
  auto it = textures_.find(property);
  if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
  it->second.offset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vector2{0, 0} : it->second.offset;
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) {
  CheckFinite(property, scale.x);
  CheckFinite(property, scale.y);
  auto it = textures_.find(property);
  if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
  it->second.scale = scale;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vector2{1, 1} : it->second.scale;
}

bool Material::HasProperty(std::string_view property) const {
  return floats_.count(property) != 0 || colors_.count(property) != 0 || textures_.count(property) != 0;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
  // Whole maps are replaced, not merged: a property set only on this material is gone afterwards.
  floats_ = other.floats_;
  colors_ = other.colors_;
  textures_ = other.textures_;
}
