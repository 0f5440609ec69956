// One field declaration read and written by both JSON formats that walk it:
// scene files (FieldCodec) and the record format (JsonRecord).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/FieldCodec.h"
#include "engine/serialization/JsonRecord.h"

using namespace Scindra::Serialization;

// A named namespace: the flag marker is only looked up, never called, which an
// unnamed namespace would turn into a warning.
namespace field_dialects_test {
enum class Axis { X = 1, Y = 2, Z = 4, All = 7 };
SCINDRA_ENUM_NAMES(Axis, X, Y, Z, All)
SCINDRA_ENUM_FLAGS(Axis)
}  // namespace field_dialects_test

namespace {

using field_dialects_test::Axis;

struct Part {
  std::string name;
  int32_t count = 0;
  SCINDRA_FIELDS(Part, name, count)
};

struct Kinds {
  bool flag = true;
  int16_t count = -12;
  uint32_t big = 4000000000u;
  float ratio = 0.1f;
  double precise = 1.0 / 3.0;
  std::string text = "rope";
  Axis frozen = Axis::All;
  Vector2 uv{0.5f, 0.25f};
  Vector3 position{1.5f, -2.0f, 3.25f};
  Vector4 plane{0, 1, 0, -2};
  Quaternion rotation{0.5f, -0.5f, 0.5f, 0.5f};  // unit exactly: scene files normalise
  Color tint{1.0f, 0.5f, 0.25f, 0.75f};
  std::vector<Part> parts{{"hook", 2}, {"board", 1}};
  std::vector<bool> switches{true, false, true};
  std::optional<int32_t> none;
  std::optional<Part> spare = Part{"kept", 4};
  Part main{"crane", 3};
  SCINDRA_FIELDS(Kinds, flag, count, big, ratio, precise, text, frozen, uv, position, plane, rotation, tint,
                 parts, switches, none, spare, main)
};

// Scene reads that need no objects or assets.
class NoScene : public ReadContext, public WriteContext {
 public:
  ObjectId ResolveReference(const ReferenceQuery&) override { throw FieldError{"", "no objects here"}; }
  std::shared_ptr<void> ResolveAsset(const void*, const std::string&) override {
    throw FieldError{"", "no assets here"};
  }
  bool Checking() const override { return false; }
  std::string AssetPath(const void*) override { return ""; }
};

// "ok" or "<path>: <problem>", reading `text` over a default Kinds.
std::string ReadScene(const char* text, Kinds& out) {
  NoScene ctx;
  try {
    ReadValue(Json::parse(text), out, ctx);
    return "ok";
  } catch (const FieldError& e) {
    return e.path + ": " + e.problem;
  }
}
std::string ReadRecord(const char* text, Kinds& out) {
  const JsonResult result = JsonRecord::FromJsonOverwrite(text, out);
  return result ? "ok" : result.error;
}

}  // namespace

TEST(FieldDialects, OneDeclarationRoundTripsThroughBothFormats) {
  const Kinds original;
  const std::string reference = JsonRecord::ToJson(original);

  NoScene ctx;
  const Json scene = WriteValue(original, ctx);
  EXPECT_EQ(scene["position"].dump(), "[1.5,-2.0,3.25]");
  EXPECT_EQ(scene["rotation"].dump(), "[0.5,-0.5,0.5,0.5]");
  Kinds fromScene;
  fromScene.parts.clear();
  fromScene.spare.reset();
  ReadValue(scene, fromScene, ctx);
  EXPECT_EQ(JsonRecord::ToJson(fromScene), reference);

  EXPECT_NE(reference.find(R"("position":{"x":1.5,"y":-2.0,"z":3.25})"), std::string::npos) << reference;
  EXPECT_NE(reference.find(R"("ratio":0.1,)"), std::string::npos) << reference;
  EXPECT_NE(reference.find(R"("frozen":"All",)"), std::string::npos) << reference;
  const Kinds fromRecord = JsonRecord::FromJson<Kinds>(reference);
  EXPECT_EQ(JsonRecord::ToJson(fromRecord), reference);
}

// The same text read by both: where the formats part, and the words each uses.
TEST(FieldDialects, EachFormatKeepsItsOwnRules) {
  struct Case {
    const char* text;
    const char* scene;   // "ok" or the message
    const char* record;  // "ok" or the message
  };
  const Case cases[] = {
      {R"({"position": {"x": 5}})", ".position.y: missing", "ok"},
      {R"({"position": [1, 2, 3], "wind": 1})", ".wind: unknown member", "ok"},
      {R"({"count": 2.0})", ".count: expected a whole number, got 2.0", "ok"},
      {R"({"flag": 1})", ".flag: expected true or false, got a number",
       "Kinds.flag: expected true or false, got an integer"},
      {R"({"parts": [{"name": "a"}, {"count": "b"}]})",
       ".parts[1].count: expected a whole number, got a string",
       "Kinds.parts[1].count: expected an integer, got a string"},
      {R"({"rotation": [0, 90, 0]})", "ok",
       "Kinds.rotation: expected four components ({\"x\":..,\"y\":..,\"z\":..,\"w\":..} or [x, y, z, w]), "
       "got "
       "an array"},
      {R"({"frozen": ["X", "Y"]})", "ok",
       "Kinds.frozen: expected an enumeration member name or number, got an array"},
      {R"({"spare": {"count": 9}})", "ok", "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Kinds scene;
    Kinds record;
    EXPECT_EQ(ReadScene(c.text, scene), c.scene);
    EXPECT_EQ(ReadRecord(c.text, record), c.record);
  }

  // The record format reads over what is there; scene files read a value afresh.
  Kinds scene;
  Kinds record;
  ASSERT_EQ(ReadScene(R"({"position": [5, 0, 0], "spare": {"count": 9}})", scene), "ok");
  ASSERT_EQ(ReadRecord(R"({"position": {"x": 5}, "spare": {"count": 9}})", record), "ok");
  EXPECT_EQ(scene.position, Vector3(5, 0, 0));
  EXPECT_EQ(record.position, Vector3(5, -2.0f, 3.25f));
  EXPECT_EQ(scene.spare->name, "");
  EXPECT_EQ(record.spare->name, "kept");
  EXPECT_EQ(scene.spare->count, 9);
  EXPECT_EQ(record.spare->count, 9);
}
