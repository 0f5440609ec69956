/*
 * Checks the conversion between C++ records and JSON text in both directions. The record types at
 * the top declare their fields with SCINDRA_FIELDS, and the tests write them with ToJson and read
 * them back with FromJson or FromJsonOverwrite. ToJson and FromJson throw JsonError on failure,
 * while FromJsonOverwrite changes an existing record and reports through a JsonResult. Asset
 * references take a further step through a loader registered with JsonAssets, so the last test
 * registers one before it converts anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/serialization/JsonRecord.h"

namespace {

class SaveData {
 public:
  bool isOffSE = false;
  bool isOffVibration = false;
  int32_t coinCount = 0;
  SCINDRA_FIELDS(SaveData, isOffSE, isOffVibration, coinCount)
};

// Declared out of alphabetical order on purpose.
struct Ordered {
  int32_t zeta = 1;
  int32_t alpha = 2;
  int32_t mid = 3;
  SCINDRA_FIELDS(Ordered, zeta, alpha, mid)
};

// The gap between 0 and 5 makes a member's value differ from its position, so 3 can serve as a
// number inside the range that is still no member.
enum class Mood { Calm = 0, Angry = 5 };
SCINDRA_ENUM_NAMES(Mood, Calm, Angry)
enum class Plain { A = 0, B = 1 };

// The default name lets tests tell a freshly made element from one whose old contents were kept.
struct Item {
  std::string name = "item";
  int32_t count = 0;
  SCINDRA_FIELDS(Item, name, count)
};

// Distinct defaults make a partial overwrite visible: setting only y to 9 turns the position (1.5,
// -2, 3.25) into (1.5, 9, 3.25), where a reset would lose x and z.
class Rich {
 public:
  enum class StageState { STAY = 0, PLAY = 1, CLEAR = 2, FAILED = 3 };
  SCINDRA_NESTED_ENUM_NAMES(StageState, STAY, PLAY, CLEAR, FAILED)

  int8_t small = -3;
  uint16_t port = 8080;
  int64_t big = 1LL << 40;
  float ratio = 0.1f;
  double precise = 1.0 / 3.0;
  std::string text = "テキスト \"quoted\"";
  Mood mood = Mood::Angry;
  Plain plain = Plain::B;
  StageState state = StageState::CLEAR;
  Vector2 uv{0.5f, 0.25f};
  Vector3 position{1.5f, -2.0f, 3.25f};
  Quaternion rotation{0.0f, 0.70710677f, 0.0f, 0.70710677f};
  Color tint{1.0f, 0.5f, 0.25f, 0.75f};
  std::vector<int32_t> numbers{3, 1, 2};
  std::vector<bool> flags{true, false};
  std::vector<Item> items{{"rope", 2}, {"hook", 1}};
  std::optional<int32_t> maybe;
  Item nested{"board", 4};

 private:
  // Private fields serialize too: settings assets keep their data private.
  std::string version = "1.0.0";

 public:
  SCINDRA_FIELDS(Rich, small, port, big, ratio, precise, text, mood, plain, state, uv, position, rotation,
                 tint, numbers, flags, items, maybe, nested, version)
  const std::string& Version() const { return version; }
};

// Names its base in the macro, so the inherited fields are written too, ahead of its own: name,
// count, extra.
struct DerivedRecord : Item {
  bool extra = false;
  SCINDRA_FIELDS_DERIVED(DerivedRecord, Item, extra)
};

TEST(JsonRecord, SaveRecordIsCompactInDeclarationOrder) {
  SaveData data;
  data.isOffVibration = true;
  EXPECT_EQ(JsonRecord::ToJson(data), R"({"isOffSE":false,"isOffVibration":true,"coinCount":0})");
  EXPECT_EQ(JsonRecord::ToJson(Ordered{}), R"({"zeta":1,"alpha":2,"mid":3})");
  DerivedRecord derived;
  EXPECT_EQ(JsonRecord::ToJson(derived), R"({"name":"item","count":0,"extra":false})");
}

TEST(JsonRecord, EveryKindRoundTripsExactly) {
  Rich source;
  // Widened to a double, 0.3f is about 0.3000000119, so the text 0.3 expected below shows that the
  // shortest form is chosen for the float itself.
  source.ratio = 0.3f;
  // Awkward values for a round trip: a very small number, a negative zero, and one with more
  // digits than a float can keep.
  source.position = {1e-7f, -0.0f, 123456.789f};
  source.maybe = 9;
  source.items.push_back({"", -1});
  const std::string text = JsonRecord::ToJson(source);

  // Floats are written in their shortest exact form; names of enumerations by name,
  // undeclared ones by number.
  EXPECT_NE(text.find(R"("ratio":0.3,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("mood":"Angry","plain":1,"state":"CLEAR")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("tint":{"r":1.0,"g":0.5,"b":0.25,"a":0.75})"), std::string::npos) << text;

  const Rich back = JsonRecord::FromJson<Rich>(text);
  EXPECT_EQ(back.small, source.small);
  EXPECT_EQ(back.port, source.port);
  EXPECT_EQ(back.big, source.big);
  EXPECT_EQ(back.ratio, source.ratio);
  EXPECT_EQ(back.precise, source.precise);
  EXPECT_EQ(back.text, source.text);
  EXPECT_EQ(back.mood, source.mood);
  EXPECT_EQ(back.plain, source.plain);
  EXPECT_EQ(back.state, source.state);
  EXPECT_EQ(back.uv, source.uv);
  EXPECT_EQ(back.position, source.position);
  // Negative and positive zero compare equal, so the comparison above cannot notice a lost sign.
  EXPECT_TRUE(std::signbit(back.position.y));
  EXPECT_EQ(back.rotation.y, source.rotation.y);
  EXPECT_EQ(back.rotation.w, source.rotation.w);
  EXPECT_EQ(back.tint.a, source.tint.a);
  EXPECT_EQ(back.numbers, source.numbers);
  EXPECT_EQ(back.flags, source.flags);
  // Stops the test here if the size is wrong, since the next line indexes the third element.
  ASSERT_EQ(back.items.size(), 3u);
  EXPECT_EQ(back.items[2].count, -1);
  EXPECT_EQ(back.maybe, 9);
  EXPECT_EQ(back.nested.name, "board");
  // Writing the copy again also covers what is not compared one by one above, such as version.
  EXPECT_EQ(JsonRecord::ToJson(back), text);
}

TEST(JsonRecord, OverwriteKeepsWhatTheTextLacksAtEveryDepth) {
  SaveData data;
  // Differs from the default of 0, so the check below can tell a kept value from a reset one.
  data.coinCount = 42;
  ASSERT_TRUE(JsonRecord::FromJsonOverwrite(R"({"isOffVibration":true})", data));
  EXPECT_TRUE(data.isOffVibration);
  EXPECT_FALSE(data.isOffSE);
  EXPECT_EQ(data.coinCount, 42);

  Rich rich;
  // Gives the null in the text a value to clear.
  rich.maybe = 5;
  // Besides missing members, the text uses the other accepted forms: a color as an array and an
  // enumeration by number. The unknown member is skipped without an error, and version after it is
  // still applied.
  const JsonResult r = JsonRecord::FromJsonOverwrite(
      R"({"nested":{"count":7},"position":{"y":9},"tint":[0,0,0],"mood":0,
          "items":[{"count":3}],"maybe":null,"unknownMember":[1,2],"version":"2.0"})",
      rich);
  ASSERT_TRUE(r) << r.error;
  // The name "board" comes from Rich, while a newly made Item would say "item"; the nested record
  // was therefore updated in place.
  EXPECT_EQ(rich.nested.name, "board");
  EXPECT_EQ(rich.nested.count, 7);
  EXPECT_EQ(rich.position, Vector3(1.5f, 9.0f, 3.25f));
  EXPECT_EQ(rich.tint.a, 0.75f);  // three components leave alpha as it was
  EXPECT_EQ(rich.tint.r, 0.0f);
  EXPECT_EQ(rich.mood, Mood::Calm);
  // A vector is replaced; its new elements start from their defaults.
  ASSERT_EQ(rich.items.size(), 1u);
  // If the old first element had been reused, its name would still be "rope".
  EXPECT_EQ(rich.items[0].name, "item");
  EXPECT_EQ(rich.items[0].count, 3);
  EXPECT_FALSE(rich.maybe.has_value());
  EXPECT_EQ(rich.Version(), "2.0");
  EXPECT_EQ(rich.text, Rich{}.text);
}

// Each bad text goes through both ways of reading: the overwrite must return an error and leave
// the record alone, and FromJson must throw.
TEST(JsonRecord, BadTextIsReportedAndLeavesTheRecordUnchanged) {
  struct Case {
    const char* text;
    const char* error;  // a part of the message
  };
  // Messages give the path to the bad value, down to an index such as Rich.numbers[1]. 1e400 is
  // too large even for a double and already fails as JSON, while 1e39 fits a double but exceeds
  // the largest float, about 3.4e38, so that error can name the field.
  const Case cases[] = {
      {"", "invalid JSON"},
      {R"({"coinCount":3)", "invalid JSON"},
      {R"({"coinCount":3} trailing)", "invalid JSON"},
      {"[1,2]", "Rich: expected an object, got an array"},
      {R"({"small":1,"numbers":[1,"two",3]})", "Rich.numbers[1]: expected an integer, got a string"},
      {R"({"small":200})", "Rich.small: 200 is out of range (-128 to 127)"},
      {R"({"port":-1})", "Rich.port: -1 is out of range"},
      {R"({"small":1.5})", "Rich.small: expected an integer"},
      {R"({"big":1e400})", "invalid JSON"},
      {R"({"ratio":1e39})", "Rich.ratio: 1e+39 is out of the range of a 32-bit float"},
      {R"({"ratio":"0.5"})", "Rich.ratio: expected a number, got a string"},
      {R"({"mood":"Happy"})",
       "Rich.mood: \"Happy\" is not a member of the enumeration (members: Calm, Angry)"},
      {R"({"mood":3})", "Rich.mood: 3 is not the value of an enumeration member"},
      {R"({"plain":"B"})", "Rich.plain: expected the number of an enumeration member"},
      {R"({"flags":[true,1]})", "Rich.flags[1]: expected true or false, got an integer"},
      {R"({"items":[{"name":"a"},{"name":5}]})", "Rich.items[1].name: expected a string, got an integer"},
      {R"({"nested":[]})", "Rich.nested: expected an object, got an array"},
      {R"({"position":[1,2]})", "Rich.position: expected a Vector3"},
      {R"({"position":{"x":"1"}})", "Rich.position.x: expected a number"},
      {R"({"tint":[1,2,3,4,5]})", "Rich.tint: expected a Color"},
      // The valid members before the bad one must not be applied either.
      {R"({"text":"changed","small":5,"state":"LOST"})", "Rich.state: \"LOST\" is not a member"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Rich rich;
    // Comparing the written form before and after covers all declared fields of the record at
    // once.
    const std::string before = JsonRecord::ToJson(rich);
    const JsonResult result = JsonRecord::FromJsonOverwrite(c.text, rich);
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    EXPECT_EQ(JsonRecord::ToJson(rich), before);
    EXPECT_THROW((void)JsonRecord::FromJson<Rich>(c.text), JsonError);
  }
}

TEST(JsonRecord, ValuesJsonCannotHoldAreErrorsNamingTheField) {
  struct Case {
    // A plain function pointer is enough, because the lambdas below capture nothing.
    void (*spoil)(Rich&);
    const char* where;
  };
  // JSON has no form for NaN or infinity. The byte C3 opens a two-byte UTF-8 sequence that 28
  // cannot continue, so that string is not valid UTF-8. The state 7 lies outside the declared
  // members 0 to 3 and has no name to write.
  const Case cases[] = {
      {[](Rich& r) { r.ratio = NAN; }, "Rich.ratio"},
      {[](Rich& r) { r.position.z = INFINITY; }, "Rich.position.z"},
      {[](Rich& r) { r.items[1].name = "bad \xC3\x28 byte"; }, "Rich.items[1].name"},
      {[](Rich& r) { r.state = static_cast<Rich::StageState>(7); }, "Rich.state"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Rich rich;
    c.spoil(rich);
    try {
      (void)JsonRecord::ToJson(rich);
      // Reached only when ToJson returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const JsonError& e) {
      EXPECT_EQ(e.where(), c.where);
    }
  }
}

// A stand-in asset kind, loaded from a fixed table by path.
struct FakeClip {
  std::string path;
};
// Never registered with JsonAssets, so a reference to it compiles but has no loader when the text
// is read.
struct Unregistered {};

struct ClipTable {
  std::shared_ptr<FakeClip> clip;
  std::shared_ptr<FakeClip> none;
  std::vector<std::shared_ptr<FakeClip>> more;
  SCINDRA_FIELDS(ClipTable, clip, none, more)
};

struct OtherAsset {
  std::shared_ptr<Unregistered> thing;
  SCINDRA_FIELDS(OtherAsset, thing)
};

TEST(JsonRecord, AssetReferencesAreResourcePaths) {
  // Keeps the warning provoked below off the console; LogCapture still receives it.
  Debug::SetConsoleEnabled(false);
  // Being static, the table can be used by the loader lambda without a capture, and it still
  // exists if the loader is called after this test.
  static std::map<std::string, std::shared_ptr<FakeClip>> library = {
      {"Sounds/Clear", std::make_shared<FakeClip>(FakeClip{"Sounds/Clear"})},
      {"Sounds/Fail", std::make_shared<FakeClip>(FakeClip{"Sounds/Fail"})}};
  // Registration takes the kind name used in messages, a function from path to asset that may
  // return null, and one from an asset back to its path.
  JsonAssets::Register<FakeClip>(
      "FakeClip",
      [](const std::string& path) {
        // Uses find because operator[] would add an empty entry for each unknown path.
        const auto it = library.find(path);
        return it == library.end() ? nullptr : it->second;
      },
      [](const FakeClip& clip) { return clip.path; });

  ClipTable table;
  table.clip = library["Sounds/Clear"];
  table.more = {library["Sounds/Fail"], nullptr};
  const std::string text = JsonRecord::ToJson(table);
  EXPECT_EQ(text, R"({"clip":"Sounds/Clear","none":null,"more":["Sounds/Fail",null]})");
  const ClipTable back = JsonRecord::FromJson<ClipTable>(text);
  // Shared pointers compare by address, so this shows that the reader hands back the library's own
  // object and not an equal copy.
  EXPECT_EQ(back.clip, library["Sounds/Clear"]);
  EXPECT_EQ(back.more[0], library["Sounds/Fail"]);
  EXPECT_EQ(back.more[1], nullptr);

  // A path that names nothing leaves the reference empty, with a warning.
  LogCapture capture;
  ClipTable missing;
  // An unknown path still counts as success: the reference is empty and a single warning names the
  // field, the kind and the path.
  ASSERT_TRUE(JsonRecord::FromJsonOverwrite(R"({"clip":"Sounds/Nope"})", missing));
  EXPECT_EQ(missing.clip, nullptr);
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].text,
            "ClipTable.clip: the FakeClip \"Sounds/Nope\" was not found; the reference is empty");

  // A value of the wrong type is an error, unlike a path that is not found.
  EXPECT_FALSE(JsonRecord::FromJsonOverwrite(R"({"clip":3})", missing));
  table.clip = std::make_shared<FakeClip>();  // made in code, no path
  // Without a path there is nothing to write that could find the clip again, so writing fails;
  // only a null reference becomes null.
  EXPECT_THROW((void)JsonRecord::ToJson(table), JsonError);

  OtherAsset other;
  // Fails because of the field's type, whatever the path says, and the message again names the
  // field.
  const JsonResult r = JsonRecord::FromJsonOverwrite(R"({"thing":"Any/Path"})", other);
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("OtherAsset.thing: no asset loader"), std::string::npos) << r.error;
}

}  // namespace
