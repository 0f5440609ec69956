/*
 * Builds PLY and OBJ content in memory, hands it to the mesh readers, and compares the resulting
 * MeshData, or the text of the MeshIoError, with values worked out by hand. Small helpers assemble
 * headers and binary bodies, so a test can spoil one spot of an otherwise good file. Tests that
 * need real files work in a TempFolder of their own. The writer tests write a mesh and read it
 * back, so they also lean on the OBJ reader. The last tests touch no files: they count cap
 * polygons on hand-made pieces and compare the winding of generated meshes with their normals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "meshio/CutterMeshConvert.h"
#include "meshio/MeshGenerators.h"
#include "meshio/MeshReader.h"
#include "meshio/ObjWriter.h"
#include "meshio/VertexNormals.h"
#include "tests/TempFolder.h"

namespace Scindra {
namespace {

using Testing::TempFolder;

// Packs values into binary PLY data of either byte order.
class Bytes {
 public:
  // bigEndian is the byte order of the output, not of the host; Put works out whether the two
  // differ.
  explicit Bytes(bool bigEndian) : big_(bigEndian) {}
  // The width written is that of T, deduced from the argument, so callers cast their literals to
  // the type the header declares: uint8_t(4) adds one byte, a bare 4 would add an int and shift
  // what follows. Returning *this lets a record be chained in file order.
  template <typename T>
  Bytes& Put(T v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    // Swaps when the wanted order differs from the host's: true == true is a big-endian file on a
    // little-endian host, false == false the reverse. On a little-endian host the int32 7 is
    // stored as 07 00 00 00 and becomes 00 00 00 07.
    if (big_ == (std::endian::native == std::endian::little)) std::reverse(b, b + sizeof(T));
    // The length is passed because the bytes may contain zeros, at which a C string append would
    // stop.
    data_.append(reinterpret_cast<const char*>(b), sizeof(T));
    return *this;
  }
  const std::string& Str() const { return data_; }

 private:
  bool big_;
  std::string data_;
};

// One quad, with a property of its own on every element and an extra element,
// so that the reader must skip by declared type to find the data it keeps.
const char* const kQuadHeaderBody =
    "comment a quad with extras\n"
    "element vertex 4\n"
    "property float x\nproperty float y\nproperty float z\n"
    "property uchar red\n"
    "property float nx\nproperty float ny\nproperty float nz\n"
    "property double s\nproperty double t\n"
    "element face 1\n"
    "property list uchar int vertex_indices\n"
    "property int flags\n"
    "element edge 1\n"
    "property list ushort short ends\n"
    "property float crease\n"
    "end_header\n";

// The ASCII rows and the binary records below must hold the same values in the property order of
// kQuadHeaderBody; a change to that header has to be made in both branches, or the encodings no
// longer describe one quad.
std::string QuadPly(const std::string& format) {
  std::string header = "ply\nformat " + format + " 1.0\n" + kQuadHeaderBody;
  if (format == "ascii") {
    return header +
           "0 0 0 255 0 0 1 0 0\n"
           "1 0 0 255 0 0 1 1 0\n"
           "1 1 0 255 0 0 1 1 1\n"
           "0 1 0.5 255 0 0 1 0 1\n"
           "4 0 1 2 3 7\n"
           "2 0 1 0.5\n";
  }
  Bytes b(format == "binary_big_endian");
  const float xyz[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}};
  const double st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // One vertex record is 3 floats, 1 byte, 3 floats and 2 doubles, 12 + 1 + 12 + 16 = 41 bytes
  // without padding. That is why it is written value by value and not copied from a struct.
  for (int i = 0; i < 4; ++i) {
    b.Put(xyz[i][0])
        .Put(xyz[i][1])
        .Put(xyz[i][2])
        .Put(uint8_t(255))
        .Put(0.0f)
        .Put(0.0f)
        .Put(1.0f)
        .Put(st[i][0])
        .Put(st[i][1]);
  }
  // The face is a count byte, four corners and then flags = 7. A reader that did not skip flags
  // would start the edge element 4 bytes too early.
  b.Put(uint8_t(4)).Put(int32_t(0)).Put(int32_t(1)).Put(int32_t(2)).Put(int32_t(3)).Put(int32_t(7));
  // The edge list uses a 2-byte count and 2-byte items, unlike the face list, so the skipping has
  // to follow the declared list types.
  b.Put(uint16_t(2)).Put(int16_t(0)).Put(int16_t(1)).Put(0.5f);
  return header + b.Str();
}

TEST(PlyReader, ReadsTheSameQuadFromEveryEncoding) {
  for (const char* format : {"ascii", "binary_little_endian", "binary_big_endian"}) {
    SCOPED_TRACE(format);
    const MeshData m = ParsePly(QuadPly(format), "quad.ply");
    ASSERT_EQ(m.positions.size(), 4u);
    // Vertex 3 is the last record and the only one with z = 0.5, so a wrong stride in the records
    // before it shows up here.
    EXPECT_EQ(m.positions[3], Vector3(0, 1, 0.5f));
    ASSERT_EQ(m.subMeshes.size(), 1u);
    // A quad becomes a fan around its first corner.
    EXPECT_EQ(m.subMeshes[0].indices, (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    // The normals of the file must be kept. Corner 3 is raised, so triangle 0 2 3 has the cross
    // product (0.5, -0.5, 1), and a computed normal at vertex 2 would not be exactly +z.
    EXPECT_EQ(m.normals[2], Vector3(0, 0, 1));
    // The uvs come from the double properties s and t; 0 and 1 are exact in float as in double, so
    // plain equality is fair.
    EXPECT_EQ(m.uvs[2], Vector2(1, 1));
    EXPECT_EQ(m.uvs[3], Vector2(0, 1));
  }
}

TEST(PlyReader, FillsMissingNormalsAndUvs) {
  // Two triangles around vertex 0: a large one in the xy plane and a small one
  // in the xz plane. Area weighting makes vertex 0's normal lean to +z.
  const std::string ply =
      "ply\nformat ascii 1.0\nelement vertex 5\nproperty float x\nproperty float y\nproperty float z\n"
      "element face 2\nproperty list uchar uint vertex_index\nend_header\n"
      "0 0 0\n4 0 0\n0 4 0\n0.5 0 0\n0 0 -0.5\n"
      "3 0 1 2\n3 0 3 4\n";
  // Face 0 1 2 has the cross product (4, 0, 0) x (0, 4, 0) = (0, 0, 16), face 0 3 4 has (0.5, 0,
  // 0) x (0, 0, -0.5) = (0, 0.25, 0). Weighting by these lengths is the same as weighting by area,
  // since both are twice the area.
  const MeshData m = ParsePly(ply, "fan.ply");
  ASSERT_EQ(m.normals.size(), 5u);
  // Vertices 1 and 4 belong to one face each and so take its direction exactly; vertex 0 alone
  // mixes the two.
  EXPECT_EQ(m.normals[1], Vector3(0, 0, 1));
  EXPECT_EQ(m.normals[4], Vector3(0, 1, 0));
  const Vector3 n0 = m.normals[0];
  EXPECT_NEAR(n0.magnitude(), 1.0f, 1e-6f);
  // Areas 8 and 0.125: the weights of +z and +y are in that ratio.
  EXPECT_NEAR(n0.z / n0.y, 64.0f, 1e-3f);
  for (const Vector2& uv : m.uvs) EXPECT_EQ(uv, Vector2(0, 0));
}

TEST(VertexNormals, TinyTrianglesStillGetUnitNormals) {
  // Edges of 1e-4 units: the cross product (1e-8) is far below the length at
  // which Vector3::Normalize gives up, yet the normal must be found.
  MeshData m;
  m.positions = {{0, 0, 0}, {1e-4f, 0, 0}, {0, 1e-4f, 0}};
  // The fields are name, material, indices. The order 0 1 2 runs counter-clockwise seen from +z,
  // hence the +z normal below.
  m.subMeshes.push_back(SubMesh{"default", "default", {0, 1, 2}});
  ComputeAreaWeightedNormals(m);
  for (const Vector3& n : m.normals) EXPECT_EQ(n, Vector3(0, 0, 1));
}

// One row of the table of unreadable files. The label only identifies the row in a failure report.
struct BadFile {
  const char* label;
  // The extension matters, since ReadMeshFile is expected to choose the format by it. The name
  // "absent.ply" is special: the test does not write that file.
  std::string name;
  // A std::string and not a C string, because the binary rows contain zero bytes.
  std::string bytes;
  const char* expected;  // a fragment of the error message
};

// The body must end with a newline, because end_header is appended directly and has to start a
// line.
std::string PlyHeader(const std::string& format, const std::string& body) {
  return "ply\nformat " + format + " 1.0\n" + body + "end_header\n";
}

// Well-formed data after this header is three xyz rows and one face; the triangle rows of BadFiles
// depart from that.
const std::string kTriHeader =
    "element vertex 3\nproperty float x\nproperty float y\nproperty float z\nelement face 1\nproperty list "
    "uchar int vertex_indices\n";

// The parameters are the spots a caller can spoil: a NaN as the first x, or a last index such as
// -1. With x0 = 0 and i2 = 2 the file is a good triangle.
std::string BinaryTriangle(float x0, int32_t i2, uint8_t corners = 3) {
  Bytes b(false);
  b.Put(x0).Put(0.0f).Put(0.0f).Put(1.0f).Put(0.0f).Put(0.0f).Put(0.0f).Put(1.0f).Put(0.0f);
  // The face takes 1 + 3 * 4 = 13 bytes. Cutting 5 bytes off the end, as BadFiles does, removes
  // the last index and one byte of the index before it.
  b.Put(corners).Put(int32_t(0)).Put(int32_t(1)).Put(i2);
  return PlyHeader("binary_little_endian", kTriHeader) + b.Str();
}

std::vector<BadFile> BadFiles() {
  const std::string asciiTri = PlyHeader("ascii", kTriHeader);
  const std::string goodBinary = BinaryTriangle(0, 2);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::string lyingCount = BinaryTriangle(0, 2);
  // Replaces the 8 characters of the count line and leaves the body alone. At 12 bytes a vertex
  // the header now promises 48 TB, so the count has to be compared with the data at hand before
  // memory is reserved by it.
  lyingCount.replace(lyingCount.find("vertex 3"), 8, "vertex 4000000000000");
  // One complete vertex, then a list count of 4000000000 followed by a single index. The count
  // fits in uint32 but would be -294967296 as int32, and its items would need 16 GB.
  Bytes hugeList(false);
  hugeList.Put(0.0f).Put(0.0f).Put(0.0f);
  std::string hugeFaceList =
      PlyHeader("binary_little_endian",
                "element vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
                "element face 1\nproperty list uint int vertex_indices\n") +
      hugeList.Put(uint32_t(4000000000u)).Put(int32_t(0)).Str();
  // Some rows hinge on their numbers. The PNG bytes are given with their length, 16, because the
  // zeros inside would end the string early. A list count of 300 is above the uchar limit of 255.
  // 1e39 is a fine double but exceeds the largest float, about 3.4e38. With three vertices read,
  // -4 points one before the first. 4294967300 is 2^32 + 4, so cut to 32 bits it would name vertex
  // 4, which that row does have, and the error would go unseen. Line numbers in the messages count
  // from 1.
  return {
      {"missing file", "absent.ply", "", "no such file"},
      {"empty PLY", "empty.ply", "", "empty"},
      {"empty OBJ", "empty.obj", "", "empty"},
      {"unknown extension", "notes.txt", "hello", "unknown mesh format"},
      {"image renamed to OBJ", "picture.obj", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       "binary data"},
      {"prose named OBJ", "letter.obj", "Dear colleague,\nplease find the mesh attached.\n", "no faces"},
      {"PLY without magic", "plain.ply", "element vertex 3\n", "not a PLY file"},
      {"header never ends", "open.ply", "ply\nformat ascii 1.0\nelement vertex 3\n", "end_header"},
      {"unknown format", "fmt.ply", "ply\nformat binary_middle_endian 1.0\nend_header\n", "unknown format"},
      {"unknown type", "type.ply", PlyHeader("ascii", "element vertex 1\nproperty float3 x\n"),
       "unknown property type"},
      {"no face element", "cloud.ply",
       PlyHeader("ascii", "element vertex 1\nproperty float x\nproperty float y\nproperty float z\n") +
           "0 0 0\n",
       "point cloud"},
      {"ASCII truncated", "cut.ply", asciiTri + "0 0 0\n1 0 0\n0 1 0\n3 0 1", "unexpected end of data"},
      {"ASCII cut short in the vertices", "short.ply", asciiTri + "0 0 0\n1 0", "more than the"},
      {"binary truncated", "cut-bin.ply", goodBinary.substr(0, goodBinary.size() - 5),
       "unexpected end of data"},
      {"count beyond the data", "lies.ply", lyingCount, "more than the"},
      {"list longer than the data", "list.ply", hugeFaceList, "unexpected end of data"},
      {"data beyond the counts", "extra.ply", asciiTri + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n3 0 1 2\n",
       "beyond the counts"},
      {"binary data beyond the counts", "extra-bin.ply", goodBinary + "xyz", "beyond the counts"},
      {"index out of range", "index.ply", asciiTri + "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
       "uses vertex 3, but the file has 3 vertices"},
      {"negative index", "negative.ply", BinaryTriangle(0, -1), "uses vertex -1"},
      {"two-corner face", "edge.ply", asciiTri + "0 0 0\n1 0 0\n0 1 0\n2 0 1\n", "at least 3"},
      {"NaN in ASCII", "nan.ply", asciiTri + "0 nan 0\n1 0 0\n0 1 0\n3 0 1 2\n", "non-finite"},
      {"NaN in binary", "nan-bin.ply", BinaryTriangle(nan, 2), "non-finite"},
      {"not a number", "word.ply", asciiTri + "0 zero 0\n1 0 0\n0 1 0\n3 0 1 2\n", "'zero' is not a number"},
      {"fraction as index", "frac.ply", asciiTri + "0 0 0\n1 0 0\n0 1 0\n3 0 1 1.5\n", "not an integer"},
      {"count type overflow", "uchar.ply", asciiTri + "0 0 0\n1 0 0\n0 1 0\n300 0 1 2\n", "does not fit"},
      {"missing z", "noz.ply",
       PlyHeader("ascii",
                 "element vertex 1\nproperty float x\nproperty float y\nelement face 0\nproperty list uchar "
                 "int vertex_indices\n") +
           "0 0\n",
       "x, y, z"},
      {"no faces", "nofaces.ply",
       PlyHeader("ascii",
                 "element vertex 1\nproperty float x\nproperty float y\nproperty float z\nelement face "
                 "0\nproperty list uchar int vertex_indices\n") +
           "0 0 0\n",
       "no faces"},
      {"OBJ index out of range", "index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n",
       "uses vertex 4, but the file has 3 vertices"},
      {"OBJ truncated face", "cut.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2", "fewer than 3 corners"},
      {"OBJ NaN", "nan.obj", "v 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n",
       "line 2: 'nan' is not a finite number"},
      {"OBJ garbled number", "garbled.obj", "v 0 0 0\nv 1 0 0\nvt 0.5 0.5.5\nv 0 1 0\nf 1 2 3\n",
       "line 3: '0.5.5'"},
      {"OBJ relative index too far back", "relative.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 -2 -1\n",
       "before the first one"},
      {"OBJ vertex cut short", "short.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1",
       "line 4: a v line needs 3 numbers"},
      {"OBJ float overflow", "huge.obj", "v 0 0 0\nv 1e39 0 0\nv 0 1 0\nf 1 2 3\n", "not a finite number"},
      {"OBJ normal out of range", "vn.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//2\n",
       "uses normal 2"},
      // Indices that would wrap in 32 bits, or overflow 64, are out of range, not some other vertex.
      {"OBJ index wrapping 32 bits", "wrap.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 4294967300\n",
       "line 5: the vertex index '4294967300'"},
      {"OBJ index beyond 64 bits", "wrap64.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999999999999\n",
       "out of range"},
      {"OBJ index zero", "zero.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "index 0"},
      {"OBJ corner with text", "corner.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3x\n", "not a face corner"},
      // A lone CR ends a line like LF: the number checks see every line.
      {"OBJ CR-only NaN", "cr-nan.obj", "v 0 0 0\rv nan 0 0\rv 0 1 0\rf 1 2 3\r",
       "line 2: 'nan' is not a finite number"},
      {"OBJ CR-only short vertex", "cr-short.obj", "v 0 0 0\rv 0 0\rv 0 1 0\rf 1 2 3\r",
       "line 2: a v line needs 3 numbers"},
      {"OBJ CR-only garbled", "cr-word.obj", "v 0 0 0\rv 1 x 0\rv 0 1 0\rf 1 2 3\r", "line 2: 'x'"},
      {"OBJ too many numbers", "long.obj", "v 0 0 0 1 1 1 1 1\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "at most 7"},
      // The vertex-weight line of some exporters is skipped, whatever its numbers.
      {"OBJ weights but no faces", "vw.obj", "v 0 0 0\nvw 1 1e300\n", "no faces"},
  };
}

TEST(MeshReader, RejectsBadFilesWithAnErrorNamingFileAndProblem) {
  TempFolder dir;
  for (const BadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.label);
    // The absent file gets a path but is never written; writing it empty would test the empty-file
    // case a second time.
    const auto file = bad.name == "absent.ply" ? dir / bad.name : dir.Write(bad.name, bad.bytes);
    try {
      ReadMeshFile(file);
      // Reached when nothing was thrown. The failure is recorded and the loop goes on, so one run
      // reports each bad row that was accepted.
      ADD_FAILURE() << "read without error";
    } catch (const MeshIoError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(file.string()), std::string::npos) << what;
      EXPECT_NE(what.find(bad.expected), std::string::npos) << what;
      // A message may quote text from the file, and must still not break over several lines.
      EXPECT_EQ(what.find('\n'), std::string::npos) << "one line: " << what;
    }
  }
}

TEST(MeshReader, DirectoryIsNotAMeshFile) {
  TempFolder dir;
  // The .obj ending makes the name acceptable, so the refusal has to come from the path being a
  // directory.
  std::filesystem::create_directory(dir / "mesh.obj");
  EXPECT_THROW(ReadMeshFile(dir / "mesh.obj"), MeshIoError);
}

TEST(ObjReader, GroupsAndMaterialsBecomeSubMeshesAndPolygonsFans) {
  TempFolder dir;
  // Defines wood and steel but not paint, which the OBJ below uses all the same.
  dir.Write("parts.mtl", "newmtl wood\nKd 0.5 0.3 0.1\nnewmtl steel\nKd 0.6 0.6 0.6\n");
  const auto file = dir.Write("parts.obj",
                              "mtllib parts.mtl\n"
                              "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1 # the tip\n"
                              "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                              "g board\nusemtl wood\nf 1/1 2/2 3/3 4/4\n"
                              "g bolt\nusemtl steel\nf 1/1 2/2 5/1\n"
                              "usemtl paint\nf 2/2 3/3 5/1\n");
  const MeshData m = ReadObjFile(file);
  // The third sub-mesh begins at "usemtl paint" although no g line precedes it: a change of
  // material is enough to start a new one.
  ASSERT_EQ(m.subMeshes.size(), 3u);
  EXPECT_EQ(m.subMeshes[0].name, "board");
  EXPECT_EQ(m.subMeshes[0].material, "wood");
  EXPECT_EQ(m.subMeshes[0].TriangleCount(), 2u);
  EXPECT_EQ(m.subMeshes[1].material, "steel");
  // Named by usemtl but absent from the .mtl: the name is kept all the same.
  EXPECT_EQ(m.subMeshes[2].material, "paint");
  // The quad gives 2 triangles and the two three-corner faces 1 each. Their 10 corners use just
  // the pairs 1/1, 2/2, 3/3, 4/4 and 5/1.
  EXPECT_EQ(m.TriangleCount(), 4u);
  // Corners with the same position and uv are one vertex.
  EXPECT_EQ(m.VertexCount(), 5u);
  // The fan of the quad lists its corners as 1 2 3, 1 3 4, so board[4] is the third corner, whose
  // uv is (1, 1).
  const auto& board = m.subMeshes[0].indices;
  EXPECT_EQ(m.positions[board[0]], Vector3(0, 0, 0));
  EXPECT_EQ(m.uvs[board[4]], Vector2(1, 1));
  // No vn lines: computed normals, unit length.
  for (const Vector3& n : m.normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-6f);
}

TEST(ObjReader, ReadsEveryLineEndingAndNeverOpensMaterialLibraries) {
  TempFolder dir;
  // mtllib naming a device: it must not be opened (it would never end).
  const std::string body =
      "mtllib /dev/zero\n# a comment\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n"
      "g plate\nusemtl steel\nf 1/1/1 2/1/1 3/1/1 -1/1/1\n";
  // Both copies are derived from the LF text, so the three files differ in nothing but their line
  // endings.
  std::string crlf, cr;
  for (char c : body) {
    // The single character is wrapped in a string because both arms of the conditional need a
    // common type.
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // A reader that did not end lines at CR would take everything after the "#" in this copy for
    // one comment and find no faces.
    cr += c == '\n' ? '\r' : c;
  }
  // The first element spells out std::pair and so fixes the type of the list; the bare brace pairs
  // after it are converted to that type.
  for (const auto& [name, text] : {std::pair{"lf.obj", body}, {"crlf.obj", crlf}, {"cr.obj", cr}}) {
    SCOPED_TRACE(name);
    const MeshData m = ReadObjFile(dir.Write(name, text));
    ASSERT_EQ(m.subMeshes.size(), 1u);
    EXPECT_EQ(m.subMeshes[0].name, "plate");
    EXPECT_EQ(m.subMeshes[0].material, "steel");
    EXPECT_EQ(m.TriangleCount(), 2u);
    // Position 5 in the two fan triangles is the fourth corner of the quad. With four v lines
    // read, -1 means 4 + 1 - 1 = 4 in the one-based count of OBJ.
    EXPECT_EQ(m.positions[m.subMeshes[0].indices[5]], Vector3(0, 1, 0));  // -1: the last vertex so far
  }
}

TEST(ObjWriter, WritesFloatsThatReadBackExactly) {
  TempFolder dir;
  MeshData m;
  // Values that a short decimal form would spoil: fractions with no exact binary form, the largest
  // float, the smallest normal one, the neighbour just above 1, and a negative zero. A float needs
  // up to 9 significant digits to come back unchanged.
  const std::vector<float> awkward = {0.1f,
                                      1.0f / 3.0f,
                                      -2.7182817f,
                                      1e-7f,
                                      123456.79f,
                                      3.4028235e38f,
                                      1.17549435e-38f,
                                      std::nextafter(1.0f, 2.0f),
                                      -0.0f,
                                      16777217.0f,
                                      0.3f,
                                      7e-45f};
  // Each vertex takes a window of three neighbouring values; vertex 8 has x = awkward[8], which is
  // -0. Normals and uvs use the same window in another order, so swapped components or arrays
  // would show. The windows differ from each other, so the reader has no equal corners to merge
  // and the vertex count can match.
  for (std::size_t i = 0; i < 9; ++i) {
    m.positions.emplace_back(awkward[i], awkward[i + 1], awkward[i + 2]);
    m.normals.emplace_back(awkward[i + 2], awkward[i], awkward[i + 1]);
    m.uvs.emplace_back(awkward[i + 1], awkward[i]);
  }
  SubMesh a{"front", "paint", {}}, cap{"cap", "cap", {}};
  // The indices ascend through both sub-meshes, so a reader that numbers vertices in the order it
  // meets them returns the same indices.
  a.indices = {0, 1, 2, 3, 4, 5};
  cap.indices = {6, 7, 8};
  // The empty sub-mesh sits in the middle, so leaving it out must move cap from place 2 to place 1
  // without disturbing its data.
  m.subMeshes = {a, SubMesh{"empty", "unused", {}}, cap};

  const auto file = dir / "piece.obj";
  WriteObjFile(file, m);
  EXPECT_TRUE(std::filesystem::exists(dir / "piece.mtl"));
  const MeshData back = ReadObjFile(file);
  // Stops the test on a mismatch, because the loop below indexes both meshes with the same i.
  ASSERT_EQ(back.VertexCount(), m.VertexCount());
  for (std::size_t i = 0; i < m.VertexCount(); ++i) {
    // Bit for bit, so that -0 and the smallest subnormals count too.
    EXPECT_EQ(std::bit_cast<uint32_t>(back.positions[i].x), std::bit_cast<uint32_t>(m.positions[i].x)) << i;
    EXPECT_EQ(back.positions[i], m.positions[i]) << i;
    EXPECT_EQ(back.normals[i], m.normals[i]) << i;
    EXPECT_EQ(back.uvs[i], m.uvs[i]) << i;
  }
  // The empty sub-mesh is left out; the others keep their names and materials.
  ASSERT_EQ(back.subMeshes.size(), 2u);
  EXPECT_EQ(back.subMeshes[0].name, "front");
  EXPECT_EQ(back.subMeshes[0].material, "paint");
  EXPECT_EQ(back.subMeshes[1].material, "cap");
  EXPECT_EQ(back.subMeshes[0].indices, a.indices);
}

TEST(ObjWriter, NeverWritesThroughALinkPlantedAtItsFiles) {
  TempFolder dir;
  const auto victim = dir.Write("victim.txt", "keep me");
  // The final name and the two .part names lead to the victim, so opening any of them for writing
  // in the usual way would overwrite it.
  std::filesystem::create_symlink(victim, dir / "piece.obj");
  std::filesystem::create_symlink(victim, dir / "piece.obj.part");
  std::filesystem::create_symlink(victim, dir / "piece.mtl.part");
  // A field of 1 by 1 is a single box: 6 sides of 2 triangles, the 12 expected at the end.
  WriteObjFile(dir / "piece.obj", MakeBoxField(1, 1));
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  // The link itself must have been replaced by a regular file, not followed.
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "piece.obj"));
  EXPECT_EQ(ReadObjFile(dir / "piece.obj").TriangleCount(), 12u);
}

TEST(ObjWriter, RefusesInconsistentMeshWithoutTouchingTheFile) {
  TempFolder dir;
  const auto file = dir.Write("keep.obj", "previous contents");
  MeshData m = MakeBoxField(1, 1);
  // The valid indices end at size() - 1, so this one is out of range by exactly one.
  m.subMeshes[0].indices.back() = int32_t(m.positions.size());
  // The mesh has to be checked before the target is opened or replaced; a check made while writing
  // would already have cost the old contents.
  EXPECT_THROW(WriteObjFile(file, m), MeshIoError);
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "previous contents");
}

// A piece whose cap sub-mesh holds the fans of the given polygons, each fan
// triangle written (point i, point i + 1, centre), or reversed as the cut
// writes the other piece's cap.
CutterMesh PieceWithCap(const std::vector<std::vector<Vector3>>& polygons, bool reversed) {
  std::vector<Vector3> corners;
  for (const auto& poly : polygons) {
    // The sum starts from a default Vector3, which has to be zero for c to become the average of
    // the outline. The unit square gives (0.5, 0, 0.5).
    Vector3 c;
    for (const Vector3& p : poly) c += p;
    // Needs a polygon with at least one point, since the size is the divisor.
    c /= float(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) {
      // The modulo closes the outline: for four points the last triangle is (point 3, point 0,
      // centre).
      const Vector3 tri[3] = {poly[i], poly[(i + 1) % poly.size()], c};
      for (int k = 0; k < 3; ++k) corners.push_back(tri[reversed ? 2 - k : k]);
    }
  }
  // Each corner is a vertex of its own, so neighbouring triangles share positions but no indices,
  // and the count has to be found from the positions.
  std::vector<int32_t> cap(corners.size());
  for (std::size_t i = 0; i < cap.size(); ++i) cap[i] = int32_t(i);
  const std::size_t n = corners.size();
  // Normals and uvs are fillers of matching length. The first sub-mesh is left empty and the cap
  // is the second.
  return CutterMesh::FromArrays(corners, std::vector<Vector3>(n), std::vector<Vector2>(n), {}, {{}, cap});
}

TEST(CutterMeshConvert, CountsCapPolygonsFromTheirFans) {
  // The square a b c d and the triangle e f g lie apart, so their centres, (0.5, 0, 0.5) and about
  // (3.67, 0, 0.33), cannot be confused.
  const Vector3 a(0, 0, 0), b(1, 0, 0), c(1, 0, 1), d(0, 0, 1);
  const Vector3 e(3, 0, 0), f(4, 0, 0), g(4, 0, 1);
  const struct {
    const char* name;
    std::vector<std::vector<Vector3>> polygons;
    std::size_t expected;
  } cases[] = {
      {"no cap", {}, 0},
      {"one square", {{a, b, c, d}}, 1},
      {"a square and a triangle", {{a, b, c, d}, {e, f, g}}, 2},
      // A repeated outline point: two consecutive triangles share it as well
      // as the centre.
      {"a repeated point", {{a, a, b, c, d}, {e, f, g}}, 2},
      // A single segment: two triangles of zero area.
      {"one segment", {{a, b}, {e, f}}, 2},
  };
  for (const auto& k : cases) {
    // Reversal moves the centre from the last corner of a triangle to the first, so the count must
    // not depend on where the centre stands.
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (reversed ? ", reversed" : ""));
      EXPECT_EQ(CountCapPolygons(PieceWithCap(k.polygons, reversed)), k.expected);
    }
  }
}

TEST(MeshGenerators, ClosedMeshesWindOutwardAlongTheirNormals) {
  struct Case {
    const char* name;
    MeshData mesh;
    std::size_t triangles;
  };
  // A sphere of 6 bands by 8 segments would have 2 * 8 * 6 = 96 triangles, but at each pole 8
  // quads shrink to single triangles, which leaves 80. The cylinder has 60 on its side and 10 on
  // each end.
  const Case cases[] = {
      {"sphere", MakeUvSphere(6, 8), 2u * 8 * 5},
      {"torus", MakeTorus(8, 6), 2u * 8 * 6},
      {"cylinder", MakeCylinder(10, 3), 2u * 10 * 3 + 2 * 10},
      {"box field", MakeBoxField(2, 3), 12u * 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.mesh.TriangleCount(), c.triangles);
    const auto& idx = c.mesh.subMeshes[0].indices;
    const auto& p = c.mesh.positions;
    for (std::size_t i = 0; i < idx.size(); i += 3) {
      // Left at its full length, as only the sign of the dot product below counts.
      const Vector3 g = Vector3::Cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
      // The sum of the three vertex normals stands for the direction of the face, since on a
      // curved surface they differ from corner to corner.
      const Vector3 n = c.mesh.normals[idx[i]] + c.mesh.normals[idx[i + 1]] + c.mesh.normals[idx[i + 2]];
      // The comparison is strict, so a triangle of zero area fails as well: its cross product is
      // zero, and so is the dot product.
      ASSERT_GT(Vector3::Dot(g, n), 0.0f) << "triangle " << i / 3;
    }
  }
}

}  // namespace
}  // namespace Scindra
