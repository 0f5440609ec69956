/*
 * Builds scenes from JSON and checks the objects, references, hook order and errors that come out.
 * Most tests hand text to the fixture's Load, which parses it into a SceneDocument and passes that
 * to SceneLoader::Build together with the fixture's asset resolver. Probe components leave their
 * hook calls in a shared journal, which shows both the order of the hooks and that a failed load
 * ran none. The engine, journal, templates and resource root outlive a single test, so the fixture
 * sets or clears them around each one. Later tests cover very deep parent chains, templates,
 * cloning and the dump.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ObjectTemplates.h"
#include "engine/scene/SceneDump.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneLoader.h"
#include "tests/FreshEngineTest.h"
#include "tests/engine/scene/TestComponents.h"

using namespace scene_test;

namespace {

// GoogleTest makes a new fixture object for each test, so the folder and the resolver start fresh,
// while static state has to be put back by hand in SetUp and TearDown.
class SceneLoaderTest : public FreshEngineTest {
 protected:
  void SetUp() override {
    FreshEngineTest::SetUp();
    RegisterTestComponents();
    Journal().clear();
    std::filesystem::create_directories(dir.path() + "/Resources");
    // Template paths are relative to this folder and leave out the ending:
    // Resources/Effects/Spark.prefab.json is loaded as "Effects/Spark".
    Resources::SetRoot(dir.path() + "/Resources");
    assets.Register<TestMesh>("Mesh", [](const std::string& path) {
      // With a start position of 0, rfind can match only at the very beginning, so this is a
      // prefix test. "Meshes/Rope" gives a mesh, while "Textures/Rope" gives null, which the
      // loader reports as not found.
      return path.rfind("Meshes/", 0) == 0 ? std::make_shared<TestMesh>(TestMesh{path}) : nullptr;
    });
    // Scenes give a layer by name, and an unknown name is an error, so this one must be registered
    // before a scene that uses it is loaded.
    LayerMask::SetLayerName(8, "Confetti");
  }
  // The temporary folder is a member, so it still exists while these calls run and goes only with
  // the fixture object.
  void TearDown() override {
    ObjectTemplates::Clear();
    Engine::Reset();
    Resources::SetRoot("");
  }

  // The name only labels the text: no such file is opened, but errors report it as their file.
  std::vector<Handle<GameObject>> Load(const std::string& text, const std::string& name = "Test.scene.json") {
    return SceneLoader::Build(SceneDocument::Parse(text, name), assets);
  }

  // Dereferences the component without a check, so the object must have a Probe.
  static Probe& ProbeOf(const Handle<GameObject>& go) { return *go->GetComponent<Probe>(); }

  // Inactive objects are counted too. Otherwise objects left behind by a failed load could go
  // unnoticed if they had not been activated.
  static size_t LiveObjects() {
    return Object::FindObjectsOfType<GameObject>(/*includeInactive=*/true).size();
  }

  TempDir dir;
  AssetResolver assets;
};

// One scene that uses every kind of reference a field can hold.
const char* kWiredScene = R"({
  "objects": [
    {"id": 1, "name": "Root", "layer": "Confetti", "tag": "Hook",
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "Probe", "fields": {
        "speed": 4.5, "mode": "Swing", "hidden": 7,
        "target": 3, "pivot": {"object": 2}, "body": {"object": 3},
        "peer": {"object": 2, "type": "Probe"},
        "peers": [{"object": 2}, null, 1],
        "links": [{"label": "left", "at": 3}],
        "mesh": "Meshes/Rope"}}]},
    {"id": 2, "name": "Child", "parent": 1, "active": false,
     "components": [{"type": "Probe", "enabled": false}]},
    {"id": 3, "name": "Weight", "parent": 1, "components": [{"type": "HeavyBody", "fields": {"mass": 5}}]}
  ]})";

// A reference is either a bare id or an object holding the id and, for components, an optional
// type. The field's own type decides what is taken from the object found: id 3 becomes the
// GameObject itself in target, but its Transform in the "at" of a link. Several references point
// to objects further down the file, so they can't depend on the order of the list.
TEST_F(SceneLoaderTest, ReferencesOfEveryKindResolveToTheObjectsBuilt) {
  const auto roots = Load(kWiredScene);
  ASSERT_EQ(roots.size(), 1u);
  GameObject& root = *roots[0];
  Transform& t = root.transformRef();
  ASSERT_EQ(t.childCount(), 2);
  Handle<GameObject> child = t.GetChild(0)->gameObject();
  Handle<GameObject> weight = t.GetChild(1)->gameObject();
  EXPECT_EQ(child->name(), "Child");
  EXPECT_FALSE(child->activeSelf());
  EXPECT_FALSE(child->GetComponent<Probe>()->enabled());
  EXPECT_EQ(root.layer(), 8);
  EXPECT_EQ(root.tag(), "Hook");
  EXPECT_EQ(t.localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));
  EXPECT_TRUE(Quaternion::NearlyEqual(t.localRotation(), Quaternion::Euler(0, 90, 0)));

  const Probe& p = ProbeOf(roots[0]);
  EXPECT_EQ(p.speed, 4.5f);
  EXPECT_EQ(p.mode, Probe::Mode::Swing);
  EXPECT_EQ(p.hiddenValue(), 7);
  EXPECT_EQ(p.target, weight);
  EXPECT_EQ(p.pivot, child->transform());
  EXPECT_EQ(p.body, Handle<Body>(weight->GetComponent<HeavyBody>()));  // a HeavyBody is a Body
  EXPECT_EQ(p.peer, child->GetComponent<Probe>());
  ASSERT_EQ(p.peers.size(), 3u);
  EXPECT_EQ(p.peers[0], child->GetComponent<Probe>());
  // A null in a list keeps its place as an invalid handle, so the entry after it stays at index 2.
  EXPECT_FALSE(p.peers[1].IsValid());
  EXPECT_EQ(p.peers[2], root.GetComponent<Probe>());
  ASSERT_EQ(p.links.size(), 1u);
  EXPECT_EQ(p.links[0].at, weight->transform());
  ASSERT_TRUE(p.mesh);
  EXPECT_EQ(p.mesh->path, "Meshes/Rope");
  EXPECT_EQ(weight->GetComponent<HeavyBody>()->mass(), 5.0f);
}

TEST_F(SceneLoaderTest, CreationHooksOfTheWholeSceneRunBeforeAnyStart) {
  Load(R"({"objects": [
    {"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"peer": 2}}]},
    {"id": 2, "name": "B", "parent": 1, "components": [{"type": "Probe"}]},
    {"id": 3, "name": "Sleeper", "active": false, "components": [{"type": "Probe"}]}]})");
  // Each active object gets Awake and then OnEnable before the next object has its turn. The
  // inactive Sleeper gets neither, and no Start in the frame that follows.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake A", "OnEnable A", "Awake B", "OnEnable B"}));
  // Start is held back until the first frame, when every active object has already been through
  // Awake and OnEnable.
  Engine::Frame(1.0f / 60.0f);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake A", "OnEnable A", "Awake B", "OnEnable B", "Start A",
                                                 "Start B"}));
}

// Each case is one broken file with the object, field and message part its error must carry. An
// object is named by name and id, or by its place in the list, as in #0 in "objects", when it has
// no usable id.
TEST_F(SceneLoaderTest, ABadFileNamesFileObjectAndFieldAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    const char* json;
    const char* object;  // as the error names it; "" for the file as a whole
    const char* field;
    const char* problem;  // a part of the message
  };
  // Opens 300 arrays inside "links", which passes the limit of 256 levels. The object has no name,
  // so the expected error calls it 'GameObject'.
  const std::string kDeep =
      R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"links": )" +
      std::string(300, '[') + std::string(300, ']') + "}}]}]}";
  // More than 16 members: duplicates are found by hashing, not by a scan.
  std::string wide = R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {)";
  // Writes k0 to k19, each with a trailing comma, so that the second k7 added below is the 21st
  // member and closes the object. None of these are fields of Probe, yet the repeated key is what
  // must be reported, so that check has to come before the names are looked up.
  for (int i = 0; i < 20; ++i) wide += "\"k" + std::to_string(i) + "\": 0, ";
  wide += R"("k7": 1}}]}]})";
  // Some cases point into the buffers of kDeep and wide, so both strings must outlive this array
  // and stay unchanged from here on. The two parent cycle cases differ in where A stands: in the
  // first it is part of the loop, in the second it only leads into the loop formed by B and C, and
  // the error then names the object where the loop is met.
  const Case cases[] = {
      {"key given twice in a large object", wide.c_str(), "'A' (id 1)", "Probe.fields",
       "\"k7\" appears twice"},
      {"malformed JSON", R"({"objects": [ {"id": 1,, } ]})", "", "", "malformed JSON at line 1"},
      {"key given twice", R"({"objects": [{"id": 1, "name": "A", "name": "B"}]})", "'A' (id 1)", "name",
       "appears twice"},
      {"key given twice in fields",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"speed": 1, "speed": 2}}]}]})",
       "'A' (id 1)", "Probe.fields", "\"speed\" appears twice"},
      {"nested too deeply", kDeep.c_str(), "'GameObject' (id 1)", "Probe.fields", "deeper than 256"},
      {"half a surrogate pair", R"({"objects": [{"id": 1, "name": "A\udd00"}]})", "", "",
       "column 41: a string whose \\u escapes are not valid UTF-16"},
      {"invalid UTF-8", "{\"objects\": [{\"id\": 1, \"name\": \"\xff\"}]}", "", "",
       "malformed JSON at line 1, column 33: Invalid encoding"},
      {"no objects", R"({"object": []})", "", "object", "unknown key"},
      {"id missing", R"({"objects": [{"name": "A"}]})", "#0 in \"objects\"", "id", "missing"},
      {"duplicate id", R"({"objects": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]})", "'B' (id 1)", "id",
       "used by 'A' (id 1)"},
      // The bad value shown in the message holds a fault of its own.
      {"id with a key twice", R"({"objects": [{"id": {"k": 1, "k": 2}, "name": "A"}]})", "#0 in \"objects\"",
       "id", "got an object (the key \"k\" appears twice in one object)"},
      {"missing parent", R"({"objects": [{"id": 1, "name": "A", "parent": 9}]})", "'A' (id 1)", "parent",
       "no object with id 9"},
      {"parent cycle",
       R"({"objects": [{"id": 1, "name": "A", "parent": 2}, {"id": 2, "name": "B", "parent": 1}]})",
       "'A' (id 1)", "parent", "loops back"},
      {"chain into a parent cycle",
       R"({"objects": [{"id": 1, "name": "A", "parent": 2}, {"id": 2, "name": "B", "parent": 3},
                                                    {"id": 3, "name": "C", "parent": 2}]})",
       "'A' (id 1)", "parent", "runs into a loop at 'B' (id 2)"},
      {"bad rotation", R"({"objects": [{"id": 1, "name": "A", "transform": {"rotation": [0, 0]}}]})",
       "'A' (id 1)", "transform.rotation", "quaternion"},
      {"unknown layer", R"({"objects": [{"id": 1, "name": "A", "layer": "Nope"}]})", "'A' (id 1)", "layer",
       "no layer is named \"Nope\""},
      {"unknown component",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe"}, {"type": "Nope"}]}]})",
       "'A' (id 1)", "components[1].type", "unknown component type \"Nope\""},
      {"unknown field",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"sped": 1}}]}]})",
       "'A' (id 1)", "Probe.sped", "unknown field (fields of Probe: speed, mode"},
      {"wrong value type",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"speed": "fast"}}]}]})",
       "'A' (id 1)", "Probe.speed", "expected a number, got a string"},
      {"bad enum name",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"mode": "Lap"}}]}]})",
       "'A' (id 1)", "Probe.mode", "members: Idle, Swing"},
      {"reference to no object",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"target": 4}}]}]})",
       "'A' (id 1)", "Probe.target", "no object with id 4"},
      {"component not on the object",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"body": 2}}]},
                                                      {"id": 2, "name": "B"}]})",
       "'A' (id 1)", "Probe.body", "object 'B' (id 2) has no Body component"},
      {"component of the wrong type",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"body": {"object": 1, "type": "Probe"}}}]}]})",
       "'A' (id 1)", "Probe.body.type", "a Probe is not a Body"},
      {"transform reference naming a component",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"pivot": {"object": 1, "type": "Probe"}}}]}]})",
       "'A' (id 1)", "Probe.pivot.type", "names the object only"},
      {"bad reference in a record",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"links": [{"at": 1}, {"at": 8}]}}]}]})",
       "'A' (id 1)", "Probe.links[1].at", "no object with id 8"},
      {"missing asset",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"mesh": "Textures/Rope"}}]}]})",
       "'A' (id 1)", "Probe.mesh", "Mesh \"Textures/Rope\" was not found"},
      {"missing template",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"prefab": {"template": "Effects/None"}}}]}]})",
       "'A' (id 1)", "Probe.prefab.template", "nothing found at \"Effects/None\""},
      {"disabled plain component",
       R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Marker", "enabled": false}]}]})",
       "'A' (id 1)", "Marker.enabled", "cannot be disabled"},
      {"failure while building", R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe"}]},
                                                {"id": 2, "name": "B", "components": [{"type": "Exploding"}]}]})",
       "'B' (id 2)", "Exploding", "Exploding cannot be made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that a hook call found below belongs to this load alone.
    Journal().clear();
    try {
      Load(c.json, "Bad.scene.json");
      ADD_FAILURE() << "loaded";
    } catch (const SceneLoadError& e) {
      EXPECT_EQ(e.file(), "Bad.scene.json");
      EXPECT_EQ(e.object(), c.object);
      EXPECT_EQ(e.field(), c.field);
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << e.what();
    }
    // This matters most for the last case, where A with its Probe is valid and only B fails while
    // it is being built. A must be gone as well, and its Awake must not have run.
    EXPECT_EQ(LiveObjects(), 0u);
    EXPECT_TRUE(Journal().empty()) << Journal().front();
  }
}

// A zero stays zero whatever its exponent, and 1e-400, too small for a double, becomes 0. The
// 20-digit integer is above the signed 64-bit maximum of about 9.2e18 but must still arrive as the
// nearest float.
TEST_F(SceneLoaderTest, NumbersReadAsWrittenWhateverTheirExponent) {
  const struct {
    const char* number;
    float expected;
  } cases[] = {{"0e99", 0.0f},   {"0.000e300", 0.0f}, {"-0.0e-400", 0.0f},
               {"1e-400", 0.0f}, {"2.5e0", 2.5f},     {"12345678901234567890", 12345678901234567890.0f},
               {"0.1", 0.1f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // Drops the objects of the previous case. The handles in roots are made anew in each pass, so
    // none is used after the reset.
    Engine::Reset();
    const auto roots =
        Load(std::string(R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"speed": )") +
             c.number + "}}]}]}");
    EXPECT_EQ(ProbeOf(roots[0]).speed, c.expected);
  }
  // 1e999 is beyond the largest double, about 1.8e308. It is refused while the text is parsed, so
  // the error gives a line of the file and not the field Probe.speed.
  try {
    Load(R"({"objects": [{"id": 1, "components": [{"type": "Probe", "fields": {"speed": 1e999}}]}]})",
         "Big.scene.json");
    ADD_FAILURE() << "loaded";
  } catch (const SceneLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("Big.scene.json: malformed JSON at line 1"), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("double"), std::string::npos) << e.what();
  }
}

TEST_F(SceneLoaderTest, TextAfterANulByteIsNotIgnored) {
  const std::string text("{\"objects\": []}\n\0{\"objects\": 7}", 32);
  try {
    SceneDocument::Parse(text, "Nul.scene.json");
    ADD_FAILURE() << "parsed";
  } catch (const SceneLoadError& e) {
    EXPECT_NE(std::string(e.what()).find("Nul.scene.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("line 2, column 1: a NUL byte"), std::string::npos) << e.what();
  }
}

// A parent chain as deep as the file is long: loading, moving, cloning and
// destroying it must neither recurse per level (the stack would overflow) nor
// walk the chain per object.
TEST_F(SceneLoaderTest, AHundredThousandDeepChainLoadsMovesClonesAndGoes) {
  constexpr int kDepth = 100000;
  std::string text = R"({"objects": [)";
  // Every object but the first names the one before it as parent and sits 1 above it, so the world
  // height of the deepest equals the number of levels.
  for (int i = 1; i <= kDepth; ++i) {
    text += "{\"id\": " + std::to_string(i) + (i > 1 ? ", \"parent\": " + std::to_string(i - 1) : "") +
            R"(, "transform": {"position": [0, 1, 0]}})" + (i < kDepth ? "," : "");
  }
  text += "]}";
  const std::vector<Handle<GameObject>> roots = Load(text);
  ASSERT_EQ(roots.size(), 1u);
  Transform* deepest = &roots[0]->transformRef();
  while (deepest->childCount() > 0) deepest = &deepest->GetChildRef(0);
  EXPECT_FLOAT_EQ(deepest->position().y, float(kDepth));
  // The root moves from y = 1 to y = 0 and carries the chain with it, so the height of the leaf
  // falls from 100000 to 99999.
  roots[0]->transform()->SetPosition({5, 0, 0});
  EXPECT_FLOAT_EQ(deepest->position().x, 5.0f);
  EXPECT_FLOAT_EQ(deepest->position().y, float(kDepth - 1));
  // Re-parenting the chain under its own leaf is refused.
  EXPECT_THROW(roots[0]->transform()->SetParent(deepest->gameObjectRef().transform()), std::logic_error);
  // The refused call must also leave the root as it was, without a parent.
  EXPECT_FALSE(roots[0]->transform()->parent());

  const Handle<GameObject> clone = Object::Instantiate(roots[0]);
  // The original and its clone are both complete chains, hence twice the depth.
  EXPECT_EQ(LiveObjects(), std::size_t(2 * kDepth));
  Object::DestroyImmediate(clone);
  Object::DestroyImmediate(roots[0]);
  EXPECT_EQ(LiveObjects(), 0u);
}

// The same depth from a file on disk, through the dump: every level is
// written, children in file order.
TEST_F(SceneLoaderTest, TheDumpOfAHundredThousandDeepFileHasEveryLevel) {
  constexpr int kDepth = 100000;
  std::string text = R"({"objects": [{"id": 1, "name": "Root"})";
  // Ids 2 to 100000 form the chain, and only the last one has a name and a Probe. Id 100001 is
  // then added under the root, after the whole chain, so the root's children must come out as id 2
  // first and "Last" second.
  for (int i = 2; i <= kDepth; ++i) {
    text += ",{\"id\": " + std::to_string(i) + ", \"parent\": " + std::to_string(i - 1) +
            (i == kDepth ? R"(, "name": "Tip", "components": [{"type": "Probe", "fields": {"speed": 2}}]})"
                         : "}");
  }
  text += R"(, {"id": )" + std::to_string(kDepth + 1) + R"(, "parent": 1, "name": "Last"}]})";
  const std::string path = dir.Write("Deep.scene.json", text).string();
  const auto roots = SceneLoader::Build(SceneDocument::Load(path), assets);
  ASSERT_EQ(roots.size(), 1u);

  const auto dump = SceneDump::Object(*roots[0], true, assets);
  ASSERT_EQ(dump["children"].size(), 2u);
  EXPECT_EQ(dump["children"][1]["name"], "Last");
  // Steps down through the first child of each level with a pointer, so the walk needs no
  // recursion and copies no part of the dump. Counting starts at 1 for the root.
  const auto* level = &dump;
  int depth = 1;
  while (!(*level)["children"].empty()) {
    level = &(*level)["children"][0];
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ((*level)["name"], "Tip");
  EXPECT_EQ((*level)["components"][0]["fields"]["speed"], 2);
}

TEST_F(SceneLoaderTest, TemplatesInstantiateWithInternalReferencesRemappedToTheClone) {
  // Ids belong to their own file: this template and the scene below both use id 1 without
  // clashing.
  dir.Write("Resources/Effects/Spark.prefab.json", R"({"objects": [
    {"id": 1, "name": "Spark", "components": [{"type": "Probe",
      "fields": {"target": 2, "peer": {"object": 2}, "links": [{"label": "tip", "at": 2}]}}]},
    {"id": 2, "name": "Tip", "parent": 1, "components": [{"type": "Probe"}]}]})");
  const auto roots = Load(R"({"objects": [
    {"id": 1, "name": "Blade", "components": [{"type": "Probe", "fields": {"prefab": {"template": "Effects/Spark"}}}]}]})");
  Handle<GameObject> templ = ProbeOf(roots[0]).prefab;
  ASSERT_TRUE(templ.IsValid());
  EXPECT_TRUE(templ->isTemplate());
  EXPECT_EQ(ObjectTemplates::Load("Effects/Spark"), templ) << "a template is loaded once";
  // Resources hands out the general ObjectTemplate type, so a cast is needed to reach the root
  // object. It must be the same object that the scene field holds, not a second copy.
  const auto viaResources =
      std::dynamic_pointer_cast<SceneObjectTemplate>(Resources::Load<ObjectTemplate>("Effects/Spark"));
  ASSERT_TRUE(viaResources);
  EXPECT_EQ(viaResources->root, templ);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake Blade", "OnEnable Blade"}))
      << "templates run no hooks";

  Handle<GameObject> clone = Object::Instantiate(templ, Vector3(0, 1, 0), Quaternion::identity());
  EXPECT_EQ(clone->name(), "Spark(Clone)");
  Handle<GameObject> tip = clone->transformRef().GetChild(0)->gameObject();
  const Probe& p = ProbeOf(clone);
  // The template's fields point at its own child. In the clone they must point at the clone's
  // child instead, including the reference held inside a links record.
  EXPECT_EQ(p.target, tip);
  EXPECT_EQ(p.peer, tip->GetComponent<Probe>());
  EXPECT_EQ(p.links[0].at, tip->transform());
  EXPECT_EQ(p.links[0].label, "tip");
  // The template itself still points at its own child.
  EXPECT_EQ(ProbeOf(templ).target, templ->transformRef().GetChild(0)->gameObject());
}

TEST_F(SceneLoaderTest, CloningASceneObjectKeepsReferencesThatPointOutsideIt) {
  const auto roots = Load(R"({"objects": [
    {"id": 1, "name": "Anchor"},
    {"id": 2, "name": "Rope", "components": [{"type": "Probe", "fields": {"target": 1, "pivot": 3}}]},
    {"id": 3, "name": "Bone", "parent": 2}]})");
  // Only objects without a parent are in roots, so index 1 is Rope, and cloning it takes Bone
  // along. The pivot points inside the cloned part and moves to the new Bone, while the target
  // points at Anchor outside it and stays.
  Handle<GameObject> clone = Object::Instantiate(roots[1]);
  const Probe& p = ProbeOf(clone);
  EXPECT_EQ(p.target, roots[0]);
  EXPECT_EQ(p.pivot, clone->transformRef().GetChild(0));
}

TEST_F(SceneLoaderTest, ATemplateThatRefersToItselfIsAnError) {
  dir.Write("Resources/Loop.prefab.json", R"({"objects": [
    {"id": 1, "name": "Loop", "components": [{"type": "Probe", "fields": {"prefab": {"template": "Loop"}}}]}]})");
  // Building Loop asks for Loop again before the first load is done, which must end in an error
  // and not in endless recursion. A path that climbs out of the resource folder with ".." fails
  // too.
  EXPECT_THROW(ObjectTemplates::Load("Loop"), SceneLoadError);
  EXPECT_THROW(ObjectTemplates::Load("../Loop"), SceneLoadError);
  EXPECT_EQ(LiveObjects(), 0u);
}

TEST_F(SceneLoaderTest, TheDumpWritesFieldsInDeclarationOrderWithReferencesByName) {
  const auto roots = Load(kWiredScene);
  const auto dump = SceneDump::Object(*roots[0], false, assets);
  const auto& fields = dump["components"][0]["fields"];
  std::vector<std::string> keys;
  for (auto it = fields.begin(); it != fields.end(); ++it) keys.push_back(it.key());
  // The scene sets neither "enabled" nor "prefab" on this Probe, yet both are expected, so the
  // dump isn't limited to the fields given in the file.
  EXPECT_EQ(keys, (std::vector<std::string>{"enabled", "speed", "mode", "target", "pivot", "body", "peer",
                                            "peers", "links", "mesh", "prefab", "hidden"}));
  EXPECT_EQ(fields["target"].dump(), R"({"object":"Weight"})");
  // A component reference adds the type actually found: HeavyBody, although the field is declared
  // as a Body.
  EXPECT_EQ(fields["body"].dump(), R"({"object":"Weight","type":"HeavyBody"})");
  EXPECT_EQ(fields["mesh"], "Meshes/Rope");
  EXPECT_EQ(fields["mode"], "Swing");
}

}  // namespace
