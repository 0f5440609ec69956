// The README's C++ snippets, included where a reader would paste them: a
// snippet that stops compiling, or stops doing what the README says, fails here.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "engine/log/Debug.h"

// "Writing a component": at file scope, as in a source file of one's own.
#include "component.inc"

namespace {

// The cut from C++: its statements run in a function given the arrays they name.
std::optional<Scindra::MeshCut::Pieces> CutAsInReadme(const std::vector<Vector3>& positions,
                                                      const std::vector<Vector3>& normals,
                                                      const std::vector<Vector2>& uvs,
                                                      const std::vector<BoneWeight>& boneWeights,
                                                      const std::vector<int32_t>& indices,
                                                      const Vector3& point, const Vector3& normal) {
#include "cut.inc"
  return pieces;
}

TEST(ReadmeSnippets, ComponentRegistersItsFieldsAndMethods) {
  RegisterMyTypes();
  const ComponentTypeInfo* info = ComponentRegistry::Find("Spinner");
  ASSERT_NE(info, nullptr);
  std::string problem;
  EXPECT_NE(ComponentRegistry::FindMethod("Spinner", "Reverse", problem), nullptr) << problem;
  Spinner spinner;
  spinner.Reverse();
  EXPECT_EQ(spinner.degreesPerSecond, -90.0f);
}

TEST(ReadmeSnippets, CutSplitsATriangleIntoTwoPieces) {
  Debug::SetConsoleEnabled(false);
  const auto pieces = CutAsInReadme({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
                                    {{0, 0}, {0, 0}, {0, 0}}, {}, {0, 1, 2}, {0.5f, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(pieces.has_value());
  EXPECT_GT((*pieces)[0].Triangles.size(), 0u);
  EXPECT_GT((*pieces)[1].Triangles.size(), 0u);
  // Nothing to cut: the plane leaves the whole triangle on one side.
  EXPECT_FALSE(CutAsInReadme({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
                             {{0, 0}, {0, 0}, {0, 0}}, {}, {0, 1, 2}, {5, 0, 0}, {1, 0, 0})
                   .has_value());
}

}  // namespace
