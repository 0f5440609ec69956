// Procedural mesh references: shapes and parameters, and the faults named.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/builtin/BuiltinAssets.h"
#include "engine/builtin/ProceduralMeshPath.h"
#include "engine/mesh/Mesh.h"
#include "tests/engine/builtin/BuiltinTestSupport.h"

namespace {

// Rows without parameters pin the defaults, such as a box of 1 by 1 by 1. A single number for a
// box's size applies to all three axes. A capsule's height includes its rounded ends: height 1
// with radius 0.25 gives bounds 1 high, not 1.5.
TEST(ProceduralMeshPath, ShapesTakeTheirParameters) {
  struct Case {
    const char* path;
    Vector3 size;  // of the mesh's bounds
  };
  const Case cases[] = {
      {"Procedural/Quad", {1, 1, 0}},
      {"Procedural/Quad?width=7&height=0.5&plane=XZ", {7, 0, 0.5f}},
      {"Procedural/Box", {1, 1, 1}},
      {"Procedural/Box?size=1,0.2,2", {1, 0.2f, 2}},
      {"Procedural/Box?size=3", {3, 3, 3}},
      {"Procedural/Sphere?radius=2&longitudeSegments=8&latitudeSegments=4", {4, 4, 4}},
      {"Procedural/Cylinder?radius=0.5&height=3", {1, 3, 1}},
      {"Procedural/Capsule?height=1&radius=0.25", {0.5f, 1, 0.5f}},
      {"Procedural/Rope?length=2&radius=0.1&boneCount=3&capped=false", {0.2f, 2, 0.2f}},
  };
  for (const Case& c : cases) {
    const auto mesh = ProceduralMeshPath::Build(c.path);
    // The whole reference, parameters included, becomes the mesh's name.
    EXPECT_EQ(mesh->name, c.path);
    const Vector3 size = mesh->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f) << c.path;
    EXPECT_NEAR(size.y, c.size.y, 1e-4f) << c.path;
    EXPECT_NEAR(size.z, c.size.z, 1e-4f) << c.path;
  }
  const auto sphere = ProceduralMeshPath::Build("Procedural/Sphere?longitudeSegments=8&latitudeSegments=4");
  // The two rows at the poles have one triangle per segment and the two between have two: 8 + 16 +
  // 16 + 8 = 48 triangles, or 144 indices.
  EXPECT_EQ(sphere->triangles().size(), 3u * 2 * 8 * 3);
  const auto rope = ProceduralMeshPath::Build("Procedural/Rope?boneCount=3");
  EXPECT_EQ(rope->bindposes().size(), 3u);
  EXPECT_EQ(rope->boneWeights().size(), static_cast<size_t>(rope->vertexCount()));
}

TEST(ProceduralMeshPath, FaultsNameTheReferenceAndTheParameter) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // Similar inputs must keep distinct faults. "1,2" has the wrong count of numbers, while "1,,2"
  // has three parts with an empty one and fails as a number. "nan" is read and then refused as not
  // finite, while 1e40 does not fit a float and is refused as no number.
  const Case cases[] = {
      {"Procedural/Cone", "unknown shape \"Cone\""},
      {"Procedural/Box?sise=1", "unknown parameter \"sise\" (parameters: size)"},
      {"Procedural/Box?size=1&size=2", "\"size\" is given twice"},
      {"Procedural/Box?size=1,2", "one number or three"},
      {"Procedural/Box?size=1,,2", "size must be a number"},
      {"Procedural/Box?", "nothing follows '?'"},
      {"Procedural/Box?size", "is not name=value"},
      {"Procedural/Box?size=1&", "an empty parameter"},
      {"Procedural/Sphere?radius=nan", "radius must be finite"},
      {"Procedural/Sphere?radius=1e40", "radius must be a number"},
      {"Procedural/Sphere?longitudeSegments=2.5", "longitudeSegments must be a whole number"},
      {"Procedural/Sphere?longitudeSegments=2", "longitudeSegments"},  // below ProceduralMesh's minimum
      {"Procedural/Box?size=1,-1,1", "size"},
      {"Procedural/Rope?capped=maybe", "capped must be true or false"},
      {"Procedural/Quad?plane=YZ", "plane must be one of XY, XZ, got \"YZ\""},
      {"Procedural/Quad?width=-1", "width"},
  };
  for (const Case& c : cases) {
    try {
      ProceduralMeshPath::Build(c.path);
      ADD_FAILURE() << c.path << " was accepted";
    } catch (const std::invalid_argument& e) {
      const std::string what = e.what();
      // rfind with position 0 can match only at the start, so the message must begin with the
      // quoted reference.
      EXPECT_EQ(what.rfind(std::string("mesh \"") + c.path + "\": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
  }
}

using ProceduralMeshAsset = BuiltinTest;

TEST_F(ProceduralMeshAsset, SceneFieldsResolveProceduralReferencesAndFileMeshes) {
  // Needed for the Wedge file below; the procedural references name no file.
  UseShippedResources();
  std::string error;
  const auto box = AssetResolver::Default().Resolve<Mesh>("Procedural/Box?size=2", error);
  ASSERT_TRUE(box) << error;
  EXPECT_EQ(AssetResolver::Default().PathOf(box.get()), "Procedural/Box?size=2");  // for the scene dump
  EXPECT_TRUE(AssetResolver::Default().Resolve<Mesh>("Engine/Meshes/Wedge", error)) << error;
  // Build throws on a bad reference, whereas the resolver returns null and puts the reason in
  // `error`. The same string was used by the successful calls before, so the check after this one
  // needs it filled anew.
  EXPECT_FALSE(AssetResolver::Default().Resolve<Mesh>("Procedural/Box?size=0", error));
  EXPECT_NE(error.find("Procedural/Box?size=0"), std::string::npos) << error;
  EXPECT_TRUE(BuiltinAssets::LoadMesh("Procedural/Capsule"));
}

}  // namespace
