/*
 * Runs the cut tool in-process through RunCutTool and checks its status, its two output streams
 * and the files it leaves. Each test that needs files builds its meshes with the generators inside
 * a TempFolder, so the tests share no files. The first test compares the written pieces with a
 * direct MeshCut of the same input; the others cover cap counts, failures, default output names,
 * the demo and bad command lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/scindra-cut/CutTool.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/core/MeshCut.h"
#include "meshio/CutterMeshConvert.h"
#include "meshio/MeshGenerators.h"
#include "meshio/MeshReader.h"
#include "meshio/ObjWriter.h"
#include "tests/TempFolder.h"

namespace Scindra {
namespace {

using Testing::TempFolder;

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Streams are captured as strings, so a test can check that errors go to err and results to out.
ToolRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunCutTool(args, out, err);
  return {status, out.str(), err.str()};
}

// Counts newline characters, so a last line without one is not counted; a result of 1 means one
// finished line.
int Lines(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

// Cap triangles are recognised by their material name, which survives the trip through the OBJ
// file.
std::size_t CapTriangleCount(const MeshData& m) {
  std::size_t n = 0;
  for (const SubMesh& s : m.subMeshes) {
    if (s.material == kCapSubMeshName) n += s.TriangleCount();
  }
  return n;
}

TEST(CutTool, CutsACubeAndWritesPiecesThatReadBackWithTheSameTriangles) {
  TempFolder dir;
  const auto input = dir / "cube.obj";
  WriteObjFile(input, MakeBoxField(1, 1));
  const std::string prefix = (dir / "out" / "cube").string();
  // The folder of the prefix has to exist beforehand; the tool reports a missing one as an error.
  std::filesystem::create_directory(dir / "out");

  // The normal has length 2 here but length 1 in the direct cut below. Equal results show that
  // only its direction matters.
  const ToolRun run =
      RunTool({input.string(), "--point", "0.25", "0.5", "0.5", "--normal", "2", "0", "0", "--out", prefix});
  ASSERT_EQ(run.status, kCutToolOk) << run.err;
  EXPECT_EQ(run.err, "");

  // What the core makes of the same file and plane.
  const MeshData source = ReadMeshFile(input);
  const auto pieces =
      MeshCut().Cut(ToCutterMesh(source), CutterPlane(Vector3(0.25f, 0.5f, 0.5f), Vector3(1, 0, 0)));
  ASSERT_TRUE(pieces.has_value());

  const char* sides[2] = {"-left.obj", "-right.obj"};
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(sides[s]);
    const MeshData back = ReadObjFile(prefix + sides[s]);
    const CutterMesh& piece = (*pieces)[s];
    // Triangles is a flat index list, three entries to a triangle.
    EXPECT_EQ(back.TriangleCount(), piece.Triangles.size() / 3);
    // In the core's piece the cap is the last submesh; in the file it is found by name.
    EXPECT_EQ(CapTriangleCount(back), piece.GetIndices(piece.SubMeshCount() - 1).size() / 3);
    // Without this, two empty caps would pass the comparison above.
    EXPECT_GT(CapTriangleCount(back), 0u);
    // The written corners are the cut's corners, exactly.
    std::vector<Vector3> written;
    // Collects only positions that a triangle uses, once for each use, so duplicates are expected.
    for (const SubMesh& sub : back.subMeshes) {
      for (int32_t i : sub.indices) written.push_back(back.positions[i]);
    }
    for (const Vector3& p : written) {
      // Compared with ==, so the text in the file must give back the same float values.
      EXPECT_TRUE(std::find(piece.Vertices.begin(), piece.Vertices.end(), p) != piece.Vertices.end());
      // New corners lie on the plane up to float rounding.
      EXPECT_TRUE(s == 0 ? p.x >= 0.25f - 1e-6f : p.x <= 0.25f + 1e-6f) << p.x;
    }
  }
  EXPECT_NE(run.out.find("Cap: 1 polygon on each piece"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(prefix + "-left.obj"), std::string::npos) << run.out;
}

TEST(CutTool, CountsOneCapPolygonPerOutline) {
  struct Case {
    const char* name;
    MeshData mesh;
    std::vector<std::string> plane;
    const char* expected;
  };
  // Cases without --normal rely on the tool's default normal. The expected texts are searched for
  // as substrings, so they may stop before the end of the line.
  const Case cases[] = {
      // Planes kept clear of vertices: a vertex right on the plane makes
      // nearly-equal cut points, which the cap walk closes as separate polygons.
      {"a torus through its hole", MakeTorus(24, 12), {"--point", "0.01", "0", "0"}, "Cap: 2 polygons"},
      {"five boxes cut level",
       MakeBoxField(5, 1),
       {"--point", "0", "0.5", "0", "--normal", "0", "1", "0"},
       "Cap: 5 polygons"},
      {"a sphere off its centre", MakeUvSphere(12, 24), {"--point", "0.3", "0", "0"}, "Cap: 1 polygon"},
      {"a sphere across its seam",
       MakeUvSphere(12, 24),
       {"--point", "0", "0.3", "0", "--normal", "0", "1", "0"},
       "Cap: 1 polygon"},
      // The robust caps: outlines with holes are one polygon each.
      {"a torus across its tube, robust caps",
       MakeTorus(24, 12),
       {"--point", "0", "0.01", "0", "--normal", "0", "1", "0", "--caps", "robust"},
       "Cap (robust): 1 polygon with 1 hole on each piece"},
      {"five boxes, robust caps",
       MakeBoxField(5, 1),
       {"--point", "0", "0.5", "0", "--normal", "0", "1", "0", "--caps", "robust"},
       "Cap (robust): 5 polygons with 0 holes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const auto input = dir / "mesh.obj";
    WriteObjFile(input, c.mesh);
    std::vector<std::string> args = {input.string(), "--out", (dir / "mesh").string()};
    // The options follow the input and --out, which shows that an input file may come before them.
    args.insert(args.end(), c.plane.begin(), c.plane.end());
    const ToolRun run = RunTool(args);
    ASSERT_EQ(run.status, kCutToolOk) << run.err;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << run.out;
  }
}

TEST(CutTool, UnreadableInputGivesOneErrorLineAndStatusOne) {
  TempFolder dir;
  std::string cube;
  {
    WriteObjFile(dir / "whole.obj", MakeBoxField(1, 1));
    std::ifstream in(dir / "whole.obj");
    cube.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Each entry fails in the reader for its own reason: cut short, empty, or not a mesh at all. The
  // first keeps the cube's text up to five characters past the first "f ". The last gives its
  // length explicitly, because a plain C string would end at the zero byte.
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"truncated.obj", cube.substr(0, cube.find("\nf ") + 8)},
      {"empty.obj", ""},
      {"truncated.ply",
       "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
       "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0"},
      {"notes.obj", "These are not the vertices you are looking for.\n"},
      {"photo.ply", std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10)},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const auto file = dir.Write(f.name, f.bytes);
    const ToolRun run = RunTool({file.string(), "--out", (dir / "never").string()});
    EXPECT_EQ(run.status, kCutToolFailed);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    // rfind with position 0 matches only at the start, so the message must begin with the tool's
    // name and the file's path.
    EXPECT_EQ(run.err.rfind("scindra-cut: " + file.string() + ": ", 0), 0u) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "never-left.obj"));
  }
  // The input is the intact cube, so this failure can only come from the output folder.
  const ToolRun nowhere = RunTool({(dir / "whole.obj").string(), "--out", (dir / "nowhere" / "x").string()});
  EXPECT_EQ(nowhere.status, kCutToolFailed);
  EXPECT_NE(nowhere.err.find("nowhere: no such folder"), std::string::npos) << nowhere.err;
  const ToolRun missing = RunTool({(dir / "absent.obj").string()});
  EXPECT_EQ(missing.status, kCutToolFailed);
  EXPECT_NE(missing.err.find("absent.obj: no such file"), std::string::npos) << missing.err;
}

TEST(CutTool, AFailedWriteLeavesNeitherPiece) {
  TempFolder dir;
  const auto input = dir / "cube.obj";
  WriteObjFile(input, MakeBoxField(1, 1));
  // A folder where the right piece should go: the left one is written first,
  // then the right one cannot be.
  std::filesystem::create_directory(dir / "cube-right.obj");
  const ToolRun run = RunTool({input.string(), "--out", (dir / "cube").string()});
  EXPECT_EQ(run.status, kCutToolFailed);
  EXPECT_EQ(Lines(run.err), 1) << run.err;
  EXPECT_NE(run.err.find("cube-right.obj"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "cube-left.obj"));
  // The material file written with the left piece has to go as well, not just the mesh.
  EXPECT_FALSE(std::filesystem::exists(dir / "cube-left.mtl"));
  // The folder in the way was there before the run, so the cleanup must leave it alone.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "cube-right.obj"));
}

TEST(CutTool, NeverReplacesOrDeletesItsInput) {
  TempFolder dir;
  const auto input = dir / "p-left.obj";
  WriteObjFile(input, MakeBoxField(1, 1));
  std::ifstream before(input);
  const std::string original(std::istreambuf_iterator<char>(before), {});
  // The input is the left piece's file, and the right piece cannot be written.
  std::filesystem::create_directory(dir / "p-right.obj");
  std::filesystem::create_symlink(input, dir / "q-right.obj");
  // With "p" the left output path is the input itself. With "q" the right output is a symlink to
  // it, so comparing path texts would not be enough to notice.
  for (const std::string prefix : {"p", "q"}) {
    SCOPED_TRACE(prefix);
    const ToolRun run = RunTool({input.string(), "--out", (dir / prefix).string()});
    EXPECT_EQ(run.status, kCutToolFailed);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("would replace the input"), std::string::npos) << run.err;
    std::ifstream after(input);
    // Compares the whole content, since a file that still exists could have been overwritten.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), original);
  }
}

TEST(CutTool, PlaneThatMissesTheMeshIsReportedAndWritesNothing) {
  TempFolder dir;
  const auto input = dir / "cube.obj";
  WriteObjFile(input, MakeBoxField(1, 1));
  const ToolRun run = RunTool({input.string(), "--point", "5", "0", "0", "--out", (dir / "cube").string()});
  // A miss counts as a normal result: the status is OK and the message goes to out, not err.
  EXPECT_EQ(run.status, kCutToolOk);
  EXPECT_NE(run.out.find("The plane misses the mesh"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "cube-left.obj"));
  EXPECT_FALSE(std::filesystem::exists(dir / "cube-right.obj"));
}

TEST(CutTool, WritesBesideTheCurrentFolderByDefault) {
  TempFolder dir;
  const auto input = dir / "ball.obj";
  WriteObjFile(input, MakeUvSphere(8, 16));
  const auto previous = std::filesystem::current_path();
  std::filesystem::create_directory(dir / "work");
  std::filesystem::current_path(dir / "work");
  const ToolRun run = RunTool({input.string()});
  // The current folder belongs to the whole process. It is restored before the ASSERT, which would
  // leave the test early and strand later tests in a folder about to be removed.
  std::filesystem::current_path(previous);
  ASSERT_EQ(run.status, kCutToolOk) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "work" / "ball-left.obj"));
  EXPECT_TRUE(std::filesystem::exists(dir / "work" / "ball-right.mtl"));

  // A folder as the prefix: the pieces go into it under the input's name.
  const ToolRun into = RunTool({input.string(), "--out", (dir / "work").string() + "/"});
  ASSERT_EQ(into.status, kCutToolOk) << into.err;
  EXPECT_NE(into.out.find((dir / "work" / "ball-left.obj").string()), std::string::npos) << into.out;
}

TEST(CutTool, DemoCutsAGeneratedTorus) {
  // No arguments at all select the demo; options without an input are an error, as the next test
  // shows.
  const ToolRun run = RunTool({});
  ASSERT_EQ(run.status, kCutToolOk) << run.err;
  EXPECT_NE(run.out.find("Demo: wrote a torus to "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Cap: 2 polygons"), std::string::npos) << run.out;
  // Clean up the demo's temporary folder.
  const auto start = run.out.find("to ") + 3;
  const std::filesystem::path torus = run.out.substr(start, run.out.find('\n') - start);
  EXPECT_TRUE(std::filesystem::exists(torus.parent_path() / "torus-right.obj"));
  std::filesystem::remove_all(torus.parent_path());
}

TEST(CutTool, BadCommandLinesGiveOneLineAndStatusTwo) {
  // These are rejected while the arguments are read, so mesh.obj need not exist.
  const struct {
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {{"mesh.obj", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"mesh.obj", "--point", "1", "2"}, "--point expects three numbers"},
      {{"mesh.obj", "--normal", "1", "x", "0"}, "--normal expects three finite numbers, got 'x'"},
      {{"mesh.obj", "--normal", "nan", "0", "0"}, "finite"},
      {{"mesh.obj", "--normal", "0", "0", "0"}, "zero vector"},
      {{"mesh.obj", "--out"}, "--out expects a prefix"},
      {{"mesh.obj", "--caps", "round"}, "--caps expects fan or robust"},
      {{"a.obj", "b.obj"}, "more than one input"},
      {{"--out", "x"}, "no input file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, kCutToolBadUsage);
    EXPECT_EQ(Lines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
  }
  // Help is a success and prints exactly the usage text on out.
  const ToolRun help = RunTool({"--help"});
  EXPECT_EQ(help.status, kCutToolOk);
  EXPECT_EQ(help.out, CutToolUsage());
}

}  // namespace
}  // namespace Scindra
