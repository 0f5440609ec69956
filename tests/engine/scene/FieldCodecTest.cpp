/*
 * Reads JSON into a struct with many kinds of field, writes it back, and checks the errors that
 * bad values raise. ReadValue and WriteValue work on the members listed in SCINDRA_FIELDS and turn
 * to a context object for what the JSON can't hold itself, here the assets behind resource paths.
 * Each test makes its own context and registers its own Texture loader, so no loaded asset carries
 * over from one test to the next.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/scene/FieldCodec.h"

using namespace Scindra::Serialization;

namespace {

// Files hold the member's name: "Angry" reads as this value, while the bare number 3 is rejected.
enum class Mood { Calm = 0, Angry = 3 };
SCINDRA_ENUM_NAMES(Mood, Calm, Angry)

struct Texture {
  std::string name;
};

struct Entry {
  int32_t id = 0;
  std::string label;
  SCINDRA_FIELDS(Entry, id, label)
};

struct Everything {
  bool flag = false;
  int32_t count = 0;
  uint8_t small = 0;
  float speed = 0;
  std::string title;
  Mood mood = Mood::Calm;
  Vector2 v2;
  Vector3 v3;
  Quaternion rotation;
  Color tint;
  std::vector<float> weights;
  std::vector<Entry> entries;
  std::optional<int32_t> maybe;
  std::shared_ptr<Texture> texture;
  SCINDRA_FIELDS(Everything, flag, count, small, speed, title, mood, v2, v3, rotation, tint, weights, entries,
                 maybe, texture)
};

// Serves as both the read and the write side, so one resolver turns a path into an asset and the
// asset back into its path.
class Context : public ReadContext, public WriteContext {
 public:
  AssetResolver resolver;
  std::shared_ptr<void> ResolveAsset(const void* key, const std::string& path) override {
    std::string error;
    auto asset = resolver.Resolve(key, path, error);
    // The path is left empty here because this method doesn't know which field asked. The error
    // that reaches the test carries it, as in ".texture".
    if (!asset) throw FieldError{"", error};
    return asset;
  }
  bool Checking() const override { return false; }
  ObjectId ResolveReference(const ReferenceQuery&) override { throw FieldError{"", "no objects here"}; }
  std::string AssetPath(const void* asset) override { return resolver.PathOf(asset); }
};

Json Parse(const char* text) { return Json::parse(text); }

}  // namespace

TEST(FieldCodec, ReadsEveryKindAndWritesItBackInDeclarationOrder) {
  Context ctx;
  ctx.resolver.Register<Texture>("Texture", [](const std::string& path) {
    return path == "Textures/Rope" ? std::make_shared<Texture>(Texture{"rope"}) : nullptr;
  });
  Everything e;
  ReadValue(Parse(R"({"flag": true, "count": -7, "small": 255, "speed": 2.5, "title": "t",
      "mood": "Angry", "v2": [1, 2], "v3": {"x": 1, "y": 2, "z": 3}, "rotation": [0, 90, 0],
      "tint": "#FF000080", "weights": [0.5, 1], "entries": [{"id": 4, "label": "a"}, {"id": 5}],
      "maybe": 9, "texture": "Textures/Rope"})"),
            e, ctx);
  EXPECT_TRUE(e.flag);
  EXPECT_EQ(e.count, -7);
  EXPECT_EQ(e.small, 255);
  EXPECT_EQ(e.mood, Mood::Angry);
  EXPECT_EQ(e.v3, Vector3(1, 2, 3));
  EXPECT_TRUE(Quaternion::NearlyEqual(e.rotation, Quaternion::Euler(0, 90, 0)));
  // The last two hex digits are alpha: 0x80 is 128, so 128 / 255 or about 0.502.
  EXPECT_FLOAT_EQ(e.tint.a, 128.0f / 255.0f);
  ASSERT_EQ(e.entries.size(), 2u);
  EXPECT_EQ(e.entries[1].id, 5);
  // The second entry leaves the label out, so the member keeps its default.
  EXPECT_EQ(e.entries[1].label, "");
  EXPECT_EQ(e.maybe, 9);
  ASSERT_TRUE(e.texture);
  EXPECT_EQ(e.texture->name, "rope");

  const Json out = WriteValue(e, ctx);
  std::vector<std::string> keys;
  for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"flag", "count", "small", "speed", "title", "mood", "v2", "v3",
                                            "rotation", "tint", "weights", "entries", "maybe", "texture"}));
  EXPECT_EQ(out["mood"], "Angry");
  EXPECT_EQ(out["texture"], "Textures/Rope");
  EXPECT_EQ(out["entries"][0].dump(), R"({"id":4,"label":"a"})");
}

TEST(FieldCodec, RejectsBadValuesNamingWhereAndWhat) {
  struct Case {
    const char* json;
    const char* path;
    const char* problem;  // a part of the message
  };
  // Whole numbers are checked against the width of the member: 3000000000 is above the int32_t
  // maximum of 2147483647, and -1 is below the 0 to 255 of a uint8_t. A rotation of four numbers
  // must have length 1, and [0, 0, 0, 2] has length 2.
  const Case cases[] = {
      {R"({"flag": 1})", ".flag", "expected true or false, got a number"},
      {R"({"count": 1.5})", ".count", "whole number"},
      {R"({"count": 3000000000})", ".count", "out of range"},
      {R"({"small": -1})", ".small", "out of range"},
      {R"({"speed": 1e300})", ".speed", "32-bit float"},
      {R"({"title": null})", ".title", "expected a string, got null"},
      {R"({"mood": "Happy"})", ".mood", "members: Calm, Angry"},
      {R"({"mood": 3})", ".mood", "enumeration member"},
      {R"({"v3": [1, 2]})", ".v3", "array of 2"},
      {R"({"v3": {"x": 1, "y": 2}})", ".v3.z", "missing"},
      {R"({"v3": [1, "2", 3]})", ".v3[1]", "expected a number"},
      {R"({"rotation": [0, 0, 0, 2]})", ".rotation", "length 1"},
      {R"({"tint": "#12345"})", ".tint", "#RRGGBB"},
      {R"({"weights": [1, true]})", ".weights[1]", "expected a number"},
      {R"({"entries": [{"id": 1}, {"idd": 2}]})", ".entries[1].idd", "unknown member"},
      {R"({"texture": "Textures/Missing"})", ".texture", "Texture \"Textures/Missing\" was not found"},
      {R"({"texture": 5})", ".texture", "resource path"},
      {R"({"speeed": 1})", ".speeed", "unknown member"},
  };
  Context ctx;
  ctx.resolver.Register<Texture>("Texture", [](const std::string&) { return nullptr; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Everything e;
    try {
      ReadValue(Parse(c.json), e, ctx);
      // Reached only if ReadValue accepted the bad value.
      ADD_FAILURE() << "no error";
    } catch (const FieldError& error) {
      EXPECT_EQ(error.path, c.path);
      EXPECT_NE(error.problem.find(c.problem), std::string::npos) << error.problem;
    }
  }
}

TEST(FieldCodec, AssetsOfOnePathAreLoadedOnce) {
  Context ctx;
  int loads = 0;
  ctx.resolver.Register<Texture>("Texture", [&](const std::string&) {
    ++loads;
    return std::make_shared<Texture>();
  });
  std::vector<std::shared_ptr<Texture>> textures;
  ReadValue(Parse(R"(["A", "A", "B", null])"), textures, ctx);
  // Four elements cause two loads: the second "A" reuses the first one's asset, and null asks for
  // none.
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(textures[0], textures[1]);
  EXPECT_NE(textures[0], textures[2]);
  EXPECT_EQ(textures[3], nullptr);
}
