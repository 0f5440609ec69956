// Asset kinds loaded from small files (the shipped examples and scratch ones),
// through Resources and through the scene resolver, and the errors of bad files.
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/builtin/BuiltinAssets.h"
#include "engine/builtin/ObjMeshFile.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/Material.h"
#include "engine/resources/AudioClip.h"
#include "engine/resources/TextAsset.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Sprite.h"
#include "tests/engine/builtin/BuiltinTestSupport.h"

namespace {

using AssetsTest = BuiltinTest;

// The resolver fills `error` when it returns null, and the message is printed with the path.
// ASSERT macros need a void function, so this only records the failure and still returns the null
// pointer; the longer checks therefore follow with their own ASSERT_TRUE before they read the
// asset.
template <class T>
std::shared_ptr<T> Resolve(const std::string& path) {
  std::string error;
  std::shared_ptr<T> asset = AssetResolver::Default().Resolve<T>(path, error);
  EXPECT_TRUE(asset) << path << ": " << error;
  return asset;
}

// The counterpart of Resolve for loads that must fail: it hands back the resolver's message for
// the caller to search. A load that succeeds is recorded as a failure here. The instantiations
// differ only in T and share one signature, so a table row can store whichever it needs.
template <class T>
std::string ResolveError(const std::string& path) {
  std::string error;
  EXPECT_FALSE(AssetResolver::Default().Resolve<T>(path, error)) << path;
  return error;
}

TEST_F(AssetsTest, ShippedMaterialCarriesShaderColourTextureAndFloats) {
  // The root has to be set before the first load, because asset paths are given relative to it and
  // without an extension. The helper also empties the resolver's cache.
  UseShippedResources();
  const auto rope = Resolve<Material>("Engine/Materials/Rope");
  ASSERT_TRUE(rope);
  EXPECT_EQ(rope->name, "Rope");  // the file name, as the file names none
  EXPECT_EQ(rope->shaderName(), "Standard");
  EXPECT_EQ(rope->color(), Color(0.85f, 0.7f, 0.45f, 1));
  ASSERT_TRUE(rope->mainTexture());
  EXPECT_EQ(rope->mainTexture()->width(), 4);
  EXPECT_EQ(rope->mainTextureScale(), Vector2(1, 8));
  EXPECT_TRUE(rope->HasProperty("_Destruction"));
  EXPECT_FLOAT_EQ(rope->GetFloat("_Glossiness"), 0.1f);
  // The scene resolver and Resources hand out one shared asset.
  EXPECT_EQ(rope, Resources::Load<Material>("Engine/Materials/Rope"));
  // Shared pointers compare by address, so the texture held inside the material must be the very
  // object Resources hands out, not an equal copy.
  EXPECT_EQ(rope->mainTexture(), Resources::Load<Texture2D>("Engine/Textures/Checker"));

  const auto floor = Resolve<Material>("Engine/Materials/Floor");
  ASSERT_TRUE(floor);
  // 0x8C is 140, so the expected red is 140 / 255, about 0.549. The tolerance leaves room for
  // rounding in the conversion.
  EXPECT_NEAR(floor->color().r, 0x8C / 255.0f, 1e-6f);
  EXPECT_EQ(floor->GetColor("_EmissionColor"), Color(0, 0, 0, 1));
}

TEST_F(AssetsTest, ShippedControllerClipsAvatarMeshSoundAndTextLoad) {
  UseShippedResources();
  const auto controller = Resolve<AnimatorController>("Engine/Animations/Person");
  ASSERT_TRUE(controller);
  // The counts are asserted rather than expected, since the indexed reads below would run past a
  // list that is too short.
  ASSERT_EQ(controller->layers.size(), 1u);
  const AnimatorLayer& layer = controller->layers[0];
  ASSERT_EQ(layer.states.size(), 2u);
  EXPECT_EQ(layer.states[1].name, "Fall");
  // String clip references resolve through Resources: the same clip objects.
  EXPECT_EQ(layer.states[0].clip, Resources::Load<AnimationClip>("Engine/Animations/Idle"));
  ASSERT_TRUE(layer.states[1].clip);
  EXPECT_FLOAT_EQ(layer.states[1].clip->length, 0.8f);
  ASSERT_EQ(layer.transitions.size(), 1u);
  EXPECT_EQ(controller->parameters.at(0).name, "isFalling");

  EXPECT_EQ(Resolve<Avatar>("Engine/Avatars/Person")->name, "PersonAvatar");
  EXPECT_EQ(Resolve<AudioClip>("Engine/Sounds/Click")->samples(), 400);

  const auto wedge = Resolve<Mesh>("Engine/Meshes/Wedge");
  ASSERT_TRUE(wedge);
  EXPECT_EQ(wedge->subMeshCount(), 2);  // "Side" then "Back"
  // Eight triangles at three indices each, 24 in all.
  EXPECT_EQ(wedge->triangles().size(), 3u * 8u);
  EXPECT_EQ(wedge->normals().size(), static_cast<size_t>(wedge->vertexCount()));

  // From here on paths are looked up below an empty temporary folder. The shipped assets loaded
  // above stay alive through the shared pointers that hold them.
  UseScratchResources();
  // The three leading bytes are the UTF-8 byte order mark, which must not reach the text. The last
  // escape ends before the h only because h is no hex digit; a text starting with a to f would be
  // swallowed into it.
  Write("Notes/readme.txt", "\xEF\xBB\xBFhello");
  EXPECT_EQ(Resolve<TextAsset>("Notes/readme")->text(), "hello");
}

TEST_F(AssetsTest, BadFilesFailWithTheFileAndTheFault) {
  // Must come first: CopyShipped and Write both place their files below the scratch root that this
  // call creates.
  UseScratchResources();
  CopyShipped("Engine/Textures/Checker.png");
  // A clip whose length is a string. The BrokenClip controller row refers to it, so it has to
  // exist before the loop starts.
  Write("Clips/Broken.anim.json", R"({"length": "long"})");
  struct Case {
    // Relative to the scratch root, with the full extension; the loop derives the asset path from
    // it.
    const char* file;
    // Passed on as a C string, so the written file ends at the first zero byte.
    const char* content;
    // Each row chooses the asset type its file is loaded as, which decides the loader under test.
    std::function<std::string(const std::string&)> resolveError;
    std::vector<std::string> expected;  // every piece must appear in the message
  };
  const auto material = ResolveError<Material>;
  const auto mesh = ResolveError<Mesh>;
  const Case cases[] = {
      {"T/Bad.png", "not a png", ResolveError<Texture2D>, {"\"T/Bad.png\"", "Texture2D"}},
      {"M/Malformed.mat.json",
       "{\"shader\": ",
       material,
       {"\"M/Malformed.mat.json\"", "Material", "malformed JSON"}},
      {"M/Unknown.mat.json",
       R"({"colour": [1, 0, 0]})",
       material,
       {"M/Unknown.mat.json", "colour: unknown member"}},
      {"M/Colour.mat.json", R"({"color": "red"})", material, {"M/Colour.mat.json", "color", "#RRGGBB"}},
      {"M/Float.mat.json",
       R"({"floats": {"_Destruction": "x"}})",
       material,
       {"floats._Destruction", "expected a number"}},
      {"M/Scale.mat.json",
       R"({"textures": {"_MainTex": {"texture": null, "scale": [1]}}})",
       material,
       {"textures._MainTex.scale"}},
      {"M/NoTexture.mat.json",
       R"({"textures": {"_MainTex": "Engine/Textures/Nope"}})",
       material,
       {"M/NoTexture.mat.json", "textures._MainTex", "\"Engine/Textures/Nope\" was not found"}},
      {"M/BadTexture.mat.json",
       R"({"textures": {"_MainTex": "T/Bad"}})",
       material,
       {"M/BadTexture.mat.json", "\"T/Bad.png\" is not a valid Texture2D"}},
      {"S/Bad.wav", "RIFF....WAVE", ResolveError<AudioClip>, {"\"S/Bad.wav\"", "AudioClip"}},
      {"U/Bad.png", "GIF89a", ResolveError<Sprite>, {"\"U/Bad.png\"", "Sprite"}},
      {"O/Index.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\n", mesh, {"\"O/Index.obj\"", "line 3", "position index 3"}},
      {"O/Short.obj", "# one\nv 0 0\n", mesh, {"O/Short.obj", "line 2", "x y z"}},
      {"O/NaN.obj", "v nan 0 0\n", mesh, {"O/NaN.obj", "line 1", "not finite"}},
      {"O/Empty.obj", "v 0 0 0\n", mesh, {"O/Empty.obj", "no face"}},
      {"A/Bad.anim.json",
       R"({"tracks": 3})",
       ResolveError<AnimationClip>,
       {"\"A/Bad.anim.json\"", "AnimationClip"}},
      {"C/MissingClip.controller.json",
       R"({"layers": [{"states": [{"name": "Idle", "clip": "Clips/Missing"}]}]})",
       ResolveError<AnimatorController>,
       {"C/MissingClip.controller.json", "\"Clips/Missing\" was not found"}},
      {"C/BrokenClip.controller.json",
       R"({"layers": [{"states": [{"name": "Idle", "clip": "Clips/Broken"}]}]})",
       ResolveError<AnimatorController>,
       {"C/BrokenClip.controller.json", "\"Clips/Broken.anim.json\" is not a valid AnimationClip"}},
      {"V/List.avatar.json", "[1]", ResolveError<Avatar>, {"V/List.avatar.json", "JSON object"}},
  };
  for (const Case& c : cases) {
    Write(c.file, c.content);
    std::string path = c.file;
    // Cuts at the first dot, not the last: "M/Float.mat.json" becomes "M/Float", where the last
    // dot would leave "M/Float.mat". This holds as long as no folder name in the table contains a
    // dot.
    path = path.substr(0, path.find('.'));
    const std::string error = c.resolveError(path);
    // The pieces may appear anywhere and in any order, so the wording around them can change
    // without breaking the test.
    for (const std::string& piece : c.expected) EXPECT_NE(error.find(piece), std::string::npos) << error;
  }

  // No file, and a path that leaves the resources folder.
  EXPECT_NE(ResolveError<Material>("M/Nothing").find("\"M/Nothing\" was not found"), std::string::npos);
  EXPECT_NE(ResolveError<Material>("../M/Unknown").find(".."), std::string::npos);
  // Resources itself still answers nullptr for a bad file.
  EXPECT_FALSE(Resources::Load<Material>("M/Unknown"));
}

// The file's geometry arrives mirrored into the engine's left-handed frame with
// its faces still pointing out; materials split sub-meshes; negative indices count back.
TEST_F(AssetsTest, ObjFacesStayOutwardAfterTheMirror) {
  // Parses the text directly, without a file or the resolver. The fifth position is declared after
  // the quad on purpose: negative indices count back from the positions read so far, which are
  // five when the Top face is reached.
  const auto mesh = ObjMeshFile::Parse(
      "o Quad\n"
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
      "vn 0 0 1\n"
      "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
      "usemtl Front\n"
      "f 1/1/1 2/2/1 3/3/1 4/4/1\n"  // counter-clockwise from +z: faces +z in the file
      "usemtl Top\n"
      "v 0 1 1\n"
      "f -5/1/1 -1/2/1 -2/3/1\n"  // 4 5 3 by counting back
      "usemtl Front\n"
      "f 1 2 3\n",  // back to the first sub-mesh; no normal on these corners
      "Quad");
  ASSERT_EQ(mesh->subMeshCount(), 2);
  EXPECT_EQ(mesh->GetTriangles(0).size(), 9u);  // the quad's two triangles and the last face
  EXPECT_EQ(mesh->GetTriangles(1).size(), 3u);
  const std::vector<Vector3> v = mesh->vertices();
  const std::vector<int32_t> quad = mesh->GetTriangles(0);
  // Only the first six indices belong to the quad. Its first corners (0,0,0), (1,0,0), (1,1,0)
  // give a cross product with z = 1; negating x alone would turn that into -1, so the parser must
  // also reverse the corner order for the check below to hold.
  for (size_t t = 0; t < 6; t += 3) {
    const Vector3 a = v[static_cast<size_t>(quad[t])];
    const Vector3 b = v[static_cast<size_t>(quad[t + 1])];
    const Vector3 c = v[static_cast<size_t>(quad[t + 2])];
    EXPECT_LE(a.x, 0.0f);                                                     // x mirrored
    EXPECT_GT(Vector3::Cross(b - a, c - a).z, 0.0f) << "triangle " << t / 3;  // still facing +z
  }
  // The quad's first corner is 1/1/1 and the first vt is (0, 0), so the reversal must leave that
  // corner in front.
  EXPECT_EQ(mesh->uv()[static_cast<size_t>(quad[0])], Vector2(0, 0));
  const std::vector<int32_t> top = mesh->GetTriangles(1);
  // With five positions read, -5 is position 1, -1 is position 5 and -2 is position 4. The face
  // therefore starts at the origin.
  EXPECT_EQ(v[static_cast<size_t>(top[0])], Vector3(0, 0, 0));
  // Position 5 is (0, 1, 1), and its x of 0 is unchanged by the mirror. It may sit in either of
  // the last two slots, because reversing a triangle while keeping its first corner swaps those
  // two.
  EXPECT_TRUE(Vector3::NearlyEqual(v[static_cast<size_t>(top[2])], Vector3(0, 1, 1)) ||
              Vector3::NearlyEqual(v[static_cast<size_t>(top[1])], Vector3(0, 1, 1)));
  // Some corners named no normal: every normal is worked out from the faces, unit length.
  for (const Vector3& n : mesh->normals()) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-5f);
}

// LF, CR LF and lone-CR files read alike; a fault still names its line.
TEST_F(AssetsTest, ObjLinesEndInLfCrLfOrCr) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    // PrintToString escapes the control characters, so a failure shows which line ending was in
    // use.
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    const std::string e(eol);
    const auto mesh = ObjMeshFile::Parse("v 0 0 0" + e + "v 1 0 0" + e + "v 0 1 0" + e + "f 1 2 3" + e, "T");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices().size(), 3u);
    EXPECT_EQ(mesh->GetTriangles(0).size(), 3u);
    try {
      ObjMeshFile::Parse("v 0 0 0" + e + "v 1 0" + e, "T");
      // Reached only when Parse does not throw. An exception of another type passes the handler
      // below and fails the test as well.
      ADD_FAILURE() << "a short vertex must fail";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
