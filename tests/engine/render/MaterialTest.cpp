/*
 * Checks a material as a named set of shader properties: which exist from the start, what reading
 * an absent one gives, and how values travel to another material. It also checks that non-finite
 * values are refused without changing anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/render/Material.h"
#include "tests/ThrownMessage.h"

TEST(Material, PropertiesDefaultsAndCopies) {
  Material m("Unlit/Texture");
  m.name = "Rope";
  EXPECT_EQ(m.color(), Color::white());
  EXPECT_TRUE(m.HasProperty("_Color"));
  EXPECT_TRUE(m.HasProperty("_MainTex"));
  EXPECT_EQ(m.mainTexture(), nullptr);
  EXPECT_FALSE(m.HasProperty("_Destruction"));
  EXPECT_EQ(m.GetFloat("_Destruction"), 0.0f);  // absent: neutral value
  EXPECT_EQ(m.GetTextureScale("_Other"), Vector2(1, 1));

  m.SetFloat("_Destruction", 0.25f);
  m.SetColor(Color::red());
  m.SetMainTextureOffset({0.5f, 0});
  EXPECT_TRUE(m.HasProperty("_Destruction"));

  Material copy(m);
  EXPECT_EQ(copy.shaderName(), "Unlit/Texture");
  EXPECT_EQ(copy.name, "Rope");
  EXPECT_EQ(copy.GetFloat("_Destruction"), 0.25f);
  copy.SetFloat("_Destruction", 1.0f);
  copy.SetColor(Color::blue());
  EXPECT_EQ(m.GetFloat("_Destruction"), 0.25f);  // independent
  EXPECT_EQ(m.color(), Color::red());
  EXPECT_EQ(copy.mainTextureOffset(), Vector2(0.5f, 0));

  // Copying properties brings the values over but leaves the target's shader alone, unlike the
  // copy constructor, which took the shader name too.
  Material other;
  other.CopyPropertiesFromMaterial(copy);
  EXPECT_EQ(other.GetFloat("_Destruction"), 1.0f);
  EXPECT_EQ(other.shaderName(), "Standard");
}

TEST(Material, RejectsNonFiniteValues) {
  Material m;
  EXPECT_THROW(m.SetFloat("_Destruction", std::nanf("")), std::invalid_argument);
  EXPECT_THROW(m.SetColor(Color(1, INFINITY, 0, 1)), std::invalid_argument);
  EXPECT_THROW(m.SetMainTextureScale({std::nanf(""), 1}), std::invalid_argument);
  // The refused calls left no trace: the property was not created, and colour and scale keep their
  // defaults.
  EXPECT_FALSE(m.HasProperty("_Destruction"));
  EXPECT_EQ(m.color(), Color::white());
  EXPECT_EQ(m.mainTextureScale(), Vector2(1, 1));
  // The message must give both the property name and the bad value.
  const std::string thrown = Scindra::Testing::ThrownMessage<std::invalid_argument>(
      [&] { m.SetFloat("_Destruction", std::nanf("")); });
  EXPECT_NE(thrown.find("\"_Destruction\" is not finite, got nan"), std::string::npos) << thrown;
}
