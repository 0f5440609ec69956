// Meshes with bones read from JSON: what a skinned figure needs arrives intact,
// and each kind of bad file is refused with the member that is wrong.
#include <gtest/gtest.h>

#include <string>

#include "engine/builtin/MeshJsonFile.h"
#include "engine/mesh/Mesh.h"
#include "engine/resources/Resources.h"

namespace {

// Two bones, a triangle on each; one vertex shared with a blended weight.
constexpr const char* kTwoBones = R"({
  // comments are allowed
  "vertices": [0,0,0, 1,0,0, 0,1,0, 1,1,0],
  "uv": [0,0, 1,0, 0,1, 1,1],
  "boneWeights": [0,0,0,0, 1,0,0,0,  0,1,0,0, 0.5,0.5,0,0,  1,0,0,0, 1,0,0,0,  1,0,0,0, 1,0,0,0],
  "bindposes": [[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1], [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1]],
  "subMeshes": [[0,2,1], [1,2,3]]
})";

// Each vertex takes eight numbers in "boneWeights": four bone indices, then their four weights.
// Vertex 1 has 0,1,0,0 and 0.5,0.5,0,0, so it hangs half on bone 0 and half on bone 1.
TEST(MeshJsonFile, SkinnedMeshKeepsWeightsBindPosesAndSubMeshes) {
  const auto mesh = MeshJsonFile::Parse(kTwoBones, "Quad");
  EXPECT_EQ(mesh->name, "Quad");
  ASSERT_EQ(mesh->vertexCount(), 4);
  ASSERT_EQ(mesh->subMeshCount(), 2);
  // The corners keep the order they have in the file; unlike the OBJ reader, this one does not
  // reverse them.
  EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int32_t>{1, 2, 3}));
  ASSERT_EQ(mesh->bindposes().size(), 2u);
  // The second matrix holds -1 as its fourteenth number, which is the y translation when the
  // columns are stored one after another. It moves (0, 1, 0) to y = 0; read row by row, the number
  // would not be a translation.
  EXPECT_FLOAT_EQ(mesh->bindposes()[1].MultiplyPoint(Vector3(0, 1, 0)).y, 0.0f);  // column-major translation
  const BoneWeight w = mesh->boneWeights()[1];
  EXPECT_EQ(w.boneIndex1, 1);
  EXPECT_FLOAT_EQ(w.weight0, 0.5f);
  EXPECT_EQ(mesh->uv()[3], Vector2(1, 1));
  // No normals in the file: they come from the triangles and face the way the corners turn.
  EXPECT_NEAR(std::abs(mesh->normals()[0].z), 1.0f, 1e-5f);
  EXPECT_EQ(mesh->bounds().size(), Vector3(1, 1, 0));
}

// Positions in the messages count from 0 within the flat array, so the "y" in the third vertex is
// vertices[7]. The value 1e39 is valid JSON but beyond the largest float, about 3.4e38, and is
// refused as not finite. Two uv numbers make one entry, too few for three vertices.
TEST(MeshJsonFile, BadFilesNameWhatIsWrong) {
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {"[1, 2]", "expected an object"},
      {R"({"vertices": [0,0,0], "subMeshes": [[0,0,0]], "colours": []})", "unknown member \"colours\""},
      {R"({"subMeshes": [[0,1,2]]})", "vertices: missing"},
      {R"({"vertices": [0,0,0, 1,0], "subMeshes": [[0,1,2]]})", "vertices: 5 numbers, not a multiple of 3"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,"y",0], "subMeshes": [[0,1,2]]})", "vertices[7]: not a number"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1e39,0], "subMeshes": [[0,1,2]]})",
       "vertices[7]: not a finite number"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "subMeshes": [[0,1,3]]})",
       "subMeshes[0][2]: not a vertex index below 3"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "subMeshes": [[0,1]]})", "subMeshes[0]"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "subMeshes": [[]]})", "the mesh has no triangle"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "uv": [0,0], "subMeshes": [[0,1,2]]})",
       "uv: 1 entries for 3 vertices"},
      {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "bindposes": [[1,0,0]], "subMeshes": [[0,1,2]]})",
       "bindposes[0]: expected 16 numbers"},
      {R"({"vertices": [0,0,0], "boneWeights": [2,0,0,0, 1,0,0,0], "bindposes": [], "subMeshes": [[0,0,0]]})",
       "boneWeights, vertex 0: bone index 2"},
      {R"({"vertices": [0,0,0], "boneWeights": [-1,0,0,0, 0,0,0,0], "subMeshes": [[0,0,0]]})",
       "boneWeights, vertex 0: bone index -1"},
      {"{\"vertices\": [", "malformed JSON"},
  };
  for (const auto& c : cases) {
    // A case passes only if Parse throws invalid_argument; returning normally reaches ADD_FAILURE,
    // and another exception type escapes and fails the test.
    try {
      MeshJsonFile::Parse(c.json, "Bad");
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const std::invalid_argument& e) {
      // Looks for the message as a part of the text, so Parse may add context around it.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
