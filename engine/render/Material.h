// A material asset: the name of a shader and named properties (floats,
// colours, textures with offset and scale), shared by renderers through
// std::shared_ptr<Material>. Copying a material makes an independent instance
// with the same shader and property values (textures stay shared assets).
//
// Well-known properties: "_Color" (the main colour, white by default) and
// "_MainTex" (the main texture, none by default), both present from
// construction. Other properties exist once they are set. Reading a property
// that does not exist gives the type's neutral value (0, clear, none).
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

class Texture2D;

class Material {
 public:
  explicit Material(std::string shaderName = "Standard");
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  std::string name;

  const std::string& shaderName() const { return shaderName_; }
  void SetShaderName(std::string shaderName) { shaderName_ = std::move(shaderName); }

  // "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& value) { SetColor("_Color", value); }
  // "_MainTex" with its offset and scale (scale (1, 1) by default).
  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture("_MainTex", std::move(texture)); }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(const Vector2& offset) { SetTextureOffset("_MainTex", offset); }
  Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void SetMainTextureScale(const Vector2& scale) { SetTextureScale("_MainTex", scale); }

  // Values must be finite: NaN or infinity is std::invalid_argument naming the property.
  void SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  void SetColor(std::string_view property, const Color& value);
  Color GetColor(std::string_view property) const;
  void SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture);
  std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;
  void SetTextureOffset(std::string_view property, const Vector2& offset);
  Vector2 GetTextureOffset(std::string_view property) const;
  void SetTextureScale(std::string_view property, const Vector2& scale);
  Vector2 GetTextureScale(std::string_view property) const;

  bool HasProperty(std::string_view property) const;
  // Takes every property value of `other` (the shader and name stay).
  void CopyPropertiesFromMaterial(const Material& other);

 private:
  struct TextureSlot {
    std::shared_ptr<Texture2D> texture;
    Vector2 offset{0, 0};
    Vector2 scale{1, 1};
  };
  std::string shaderName_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
};
