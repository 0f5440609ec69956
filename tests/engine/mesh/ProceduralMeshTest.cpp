/*
 * Checks generated meshes by their geometry instead of by stored vertex lists. Each solid is run
 * through the same series of tests: exact counts, bounds, a closed surface, outward faces and
 * normals, enclosed volume and uv range. The rope is also checked for bone placement, bind poses
 * and skin weights, and the flat quads for facing and uv direction. Bad parameters must throw
 * std::invalid_argument with a message that names the cause.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <tuple>

#include "engine/math/Mathf.h"
#include "engine/mesh/ProceduralMesh.h"

namespace {

// Expected figures for one generated solid. The counts must match exactly, while the bounds and
// volume have tolerances.
struct Shape {
  const char* name;
  std::shared_ptr<Mesh> mesh;
  int32_t vertices, triangles;
  Vector3 min, max, center;  // center: a point inside, for the outward checks
  float volume;              // of the ideal solid; the mesh's is within 3 %
};

// Directed edges between positions (welded on a 1e-4 grid): a closed surface
// with consistent winding has each edge once in each direction.
bool IsClosedAndConsistent(const Mesh& m) {
  std::map<std::tuple<long, long, long>, int> ids;
  auto id = [&](const Vector3& p) {
    const auto key =
        std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    // emplace leaves an existing entry alone, so a position seen before returns its old id and a
    // new one gets the next number. Vertices doubled for separate normals or uvs thus become one
    // corner, and their edges can be matched.
    return ids.emplace(key, static_cast<int>(ids.size())).first->second;
  };
  const auto v = m.vertices();
  const auto t = m.triangles();
  std::map<std::pair<int, int>, int> edges;
  for (size_t i = 0; i < t.size(); i += 3) {
    const int a = id(v[t[i]]), b = id(v[t[i + 1]]), c = id(v[t[i + 2]]);
    ++edges[{a, b}];
    ++edges[{b, c}];
    ++edges[{c, a}];
  }
  // A count of 2 means two triangles run along an edge in the same direction, so one of them is
  // flipped. A missing reverse edge means a hole.
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    if (count != 1 || back == edges.end() || back->second != 1) return false;
  }
  return true;
}

}  // namespace

TEST(ProceduralMesh, ShapesAreClosedOutwardAndTheRightSize) {
  const float pi = Mathf::PI;
  // The counts follow from the segment grids. A sphere of 24 by 16 segments has 25 * 17 = 425
  // vertices and 24 * 16 * 2 - 2 * 24 = 720 triangles, since cells at the poles give one triangle
  // instead of two. The capsule of height 2 has a straight part of 2 - 2 * 0.5 = 1 and one more
  // row, so 25 * 18 = 450 vertices. At height 1 the straight part vanishes and the counts equal
  // the sphere's.
  const Shape shapes[] = {
      {"box", ProceduralMesh::Box({2, 4, 6}), 24, 12, {-1, -2, -3}, {1, 2, 3}, {}, 48},
      {"sphere",
       ProceduralMesh::Sphere(0.5f, 24, 16),
       425,
       720,
       {-0.5f, -0.5f, -0.5f},
       {0.5f, 0.5f, 0.5f},
       {},
       4.0f / 3.0f * pi * 0.125f},
      {"coarse sphere", ProceduralMesh::Sphere(1, 3, 2), 12, 6, {-0.5f, -1, -0.87f}, {1, 1, 0.87f}, {}, -1},
      {"cylinder",
       ProceduralMesh::Cylinder(0.5f, 2, 24, 1),
       102,
       96,
       {-0.5f, -1, -0.5f},
       {0.5f, 1, 0.5f},
       {},
       pi * 0.25f * 2},
      {"tall cylinder", ProceduralMesh::Cylinder(1, 3, 8, 4), 65, 80, {-1, -1.5f, -1}, {1, 1.5f, 1}, {}, -1},
      {"capsule",
       ProceduralMesh::Capsule(0.5f, 2, 24, 8),
       450,
       768,
       {-0.5f, -1, -0.5f},
       {0.5f, 1, 0.5f},
       {},
       pi * 0.25f * 1 + 4.0f / 3.0f * pi * 0.125f},
      {"capsule without a straight part",
       ProceduralMesh::Capsule(0.5f, 1, 24, 8),
       425,
       720,
       {-0.5f, -0.5f, -0.5f},
       {0.5f, 0.5f, 0.5f},
       {},
       4.0f / 3.0f * pi * 0.125f},
      {"rope",
       ProceduralMesh::Rope().mesh,
       1107,
       2016,
       {-0.05f, 0, -0.05f},
       {0.05f, 6, 0.05f},
       {0, 3, 0},
       pi * 0.0025f * 6},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    const Mesh& m = *s.mesh;
    EXPECT_EQ(m.vertexCount(), s.vertices);
    EXPECT_EQ(static_cast<int32_t>(m.triangles().size()) / 3, s.triangles);
    EXPECT_EQ(m.normals().size(), static_cast<size_t>(m.vertexCount()));
    EXPECT_EQ(m.uv().size(), static_cast<size_t>(m.vertexCount()));
    for (int k = 0; k < 3; ++k) {
      // The tolerance also covers rounded table values such as 0.87 for the sine of 60 degrees,
      // 0.866.
      EXPECT_NEAR(m.bounds().min()[k], s.min[k], 0.01f);
      EXPECT_NEAR(m.bounds().max()[k], s.max[k], 0.01f);
    }
    EXPECT_TRUE(IsClosedAndConsistent(m));

    const auto v = m.vertices();
    const auto n = m.normals();
    const auto uv = m.uv();
    const auto t = m.triangles();
    float volume = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
      // The cross product follows the winding order and is twice the triangle's area long, so it
      // serves both the degenerate check and the facing check.
      const Vector3 face = Vector3::Cross(b - a, c - a);
      EXPECT_GT(face.sqrMagnitude(), 0.0f) << "degenerate triangle " << i / 3;
      // Comparing the face with the direction from the inner point to the triangle's middle works
      // because these solids are convex.
      EXPECT_GT(Vector3::Dot(face, (a + b + c) / 3.0f - s.center), 0.0f) << "inward triangle " << i / 3;
      // Each triangle forms a signed tetrahedron with the origin. The signed parts add up to the
      // enclosed volume only for a closed, consistently wound mesh, wherever the origin lies.
      volume += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0f;
    }
    // Coarse shapes carry -1 and skip this check, as flat facets cut off too much: 8 sides enclose
    // only about 90 % of a circle's area, 24 sides about 99 %.
    if (s.volume > 0) {
      EXPECT_NEAR(volume, s.volume, s.volume * 0.03f);
    }
    for (size_t i = 0; i < v.size(); ++i) {
      EXPECT_NEAR(n[i].magnitude(), 1.0f, 1e-5f);
      EXPECT_GE(Vector3::Dot(n[i], v[i] - s.center), 0.0f) << "inward normal at vertex " << i;
      EXPECT_TRUE(uv[i].x >= 0 && uv[i].x <= 1 && uv[i].y >= 0 && uv[i].y <= 1) << "uv of vertex " << i;
    }
  }
}

TEST(ProceduralMesh, RopeWeightsAndBindPoses) {
  const RopeTube rope = ProceduralMesh::Rope();
  // These sizes are asserted because the loop below indexes all 12 entries.
  ASSERT_EQ(rope.boneRestPoses.size(), 12u);
  ASSERT_EQ(rope.boneLocalPositions.size(), 12u);
  const auto bindposes = rope.mesh->bindposes();
  ASSERT_EQ(bindposes.size(), 12u);
  // Twelve bones along a length of 6 leave eleven gaps.
  const float spacing = 6.0f / 11.0f;
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_NEAR(rope.boneRestPoses[i].GetPosition().y, spacing * static_cast<float>(i), 1e-5f);
    // Rest poses hold the height from the rope's start, local positions only the step from the
    // previous bone, so all but the first are one spacing.
    EXPECT_NEAR(rope.boneLocalPositions[i].y, i == 0 ? 0.0f : spacing, 1e-6f);
    // A bind pose has to undo its bone's rest pose, otherwise skinning would move the vertices of
    // a rope at rest.
    const Matrix4x4 product = bindposes[i] * rope.boneRestPoses[i];
    for (int e = 0; e < 16; ++e) EXPECT_NEAR(product[e], Matrix4x4::identity()[e], 1e-5f);
  }
  const auto v = rope.mesh->vertices();
  const auto w = rope.mesh->boneWeights();
  ASSERT_EQ(w.size(), v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_NEAR(w[i].weight0 + w[i].weight1, 1.0f, 1e-6f);
    EXPECT_GE(w[i].weight0, w[i].weight1);  // strongest first
    EXPECT_EQ(w[i].weight2 + w[i].weight3, 0.0f);
    // The weighted bone position reproduces the vertex height.
    const float y = w[i].weight0 * spacing * static_cast<float>(w[i].boneIndex0) +
                    w[i].weight1 * spacing * static_cast<float>(w[i].boneIndex1);
    // For example, a vertex a quarter of the way from bone 3 to bone 4 has weights 0.75 and 0.25,
    // which gives 3.25 spacings.
    EXPECT_NEAR(y, v[i].y, 1e-4f);
    // The two bones are neighbours or the same one, so a vertex never blends across more than one
    // gap.
    EXPECT_LE(std::abs(w[i].boneIndex0 - w[i].boneIndex1), 1);
  }
  // One bone: everything on bone 0.
  RopeTubeDef single;
  // A single bone leaves no gap, so a spacing computed over boneCount - 1 would divide by zero.
  single.boneCount = 1;
  for (const BoneWeight& b : ProceduralMesh::Rope(single).mesh->boneWeights()) {
    EXPECT_EQ(b.boneIndex0, 0);
    EXPECT_EQ(b.weight0, 1.0f);
  }
}

TEST(ProceduralMesh, RejectsBadParameters) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each definition spoils one thing and keeps the defaults elsewhere, so the message can only be
  // about that.
  RopeTubeDef noBones;
  noBones.boneCount = 0;
  RopeTubeDef nanLength;
  nanLength.length = nan;
  RopeTubeDef manyBones;
  manyBones.boneCount = INT32_MAX;
  RopeTubeDef longRope;
  longRope.lengthSegments = 4096;
  longRope.radialSegments = 4096;
  // Each row pairs words the message must contain with the call that should throw. Capsule(1,
  // 1.5f) fails because its height is less than two radii. Sphere(1, 4096, 4096) passes the limits
  // on single counts but is refused for its total, 4097 * 4097 = 16785409 vertices.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"size.y",
       [] {
         ProceduralMesh::Box({1, 0, 1});
       }},
      {"size.x",
       [nan] {
         ProceduralMesh::Box({nan, 1, 1});
       }},
      {"radius", [] { ProceduralMesh::Sphere(-1); }},
      {"longitudeSegments", [] { ProceduralMesh::Sphere(1, 2, 4); }},
      {"latitudeSegments", [] { ProceduralMesh::Sphere(1, 8, 1); }},
      {"heightSegments", [] { ProceduralMesh::Cylinder(1, 1, 8, 0); }},
      {"height", [] { ProceduralMesh::Capsule(1, 1.5f); }},
      {"boneCount", [noBones] { ProceduralMesh::Rope(noBones); }},
      {"length", [nanLength] { ProceduralMesh::Rope(nanLength); }},
      // Counts past their bound are refused before anything is allocated.
      {"longitudeSegments must be at most", [] { ProceduralMesh::Sphere(1, INT32_MAX, 16); }},
      {"the sphere would have 16785409 vertices", [] { ProceduralMesh::Sphere(1, 4096, 4096); }},
      {"radialSegments must be at most", [] { ProceduralMesh::Cylinder(1, 1, INT32_MAX, 1); }},
      {"hemisphereRings must be at most", [] { ProceduralMesh::Capsule(1, 4, 8, INT32_MAX); }},
      {"boneCount must be at most 1024", [manyBones] { ProceduralMesh::Rope(manyBones); }},
      {"the rope would have", [longRope] { ProceduralMesh::Rope(longRope); }},
  };
  for (const auto& [name, build] : cases) {
    try {
      build();
      // ADD_FAILURE records the missing error without ending the test, so the remaining rows still
      // run.
      ADD_FAILURE() << name << ": no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}

TEST(ProceduralMesh, QuadsFaceTheirNormalWithUvsAlongTheirAxes) {
  struct Case {
    ProceduralMesh::QuadPlane plane;
    Vector3 normal, vAxis;
  };
  const Case cases[] = {
      {ProceduralMesh::QuadPlane::XY, {0, 0, -1}, {0, 1, 0}},
      {ProceduralMesh::QuadPlane::XZ, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    // Width and height differ so that swapped axes would show up in the uvs.
    const auto m = ProceduralMesh::Quad(7, 2, c.plane);
    ASSERT_EQ(m->vertexCount(), 4);
    ASSERT_EQ(m->triangles().size(), 6u);
    const auto v = m->vertices();
    const auto t = m->triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
      const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      EXPECT_GT(Vector3::Dot(face, c.normal), 0.0f) << "triangle " << i / 3 << " faces away";
    }
    for (size_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(m->normals()[i], c.normal);
      // u runs 0 ... 1 over x in -3.5 ... 3.5, v over the second axis in -1 ... 1.
      EXPECT_NEAR(m->uv()[i].x, v[i].x / 7.0f + 0.5f, 1e-6f);
      // The dot product with vAxis picks y for the XY plane and z for XZ; -1 maps to 0 and 1 maps
      // to 1.
      EXPECT_NEAR(m->uv()[i].y, Vector3::Dot(v[i], c.vAxis) / 2.0f + 0.5f, 1e-6f);
    }
  }
  EXPECT_THROW(ProceduralMesh::Quad(0, 1), std::invalid_argument);
  // NaN needs its own case because a comparison such as size <= 0 is false for it.
  EXPECT_THROW(ProceduralMesh::Quad(1, std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
}
