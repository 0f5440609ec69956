#include "engine/mesh/ProceduralMesh.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/math/Mathf.h"

namespace {

void CheckSize(const char* what, float value) {
  if (!std::isfinite(value) || value <= 0.0f)
    throw std::invalid_argument(std::string("ProceduralMesh: ") + what +
                                " must be finite and positive, got " + std::to_string(value));
}

void CheckCount(const char* what, int32_t value, int32_t minimum,
                int32_t maximum = ProceduralMesh::kMaxSegments) {
  if (value < minimum)
    throw std::invalid_argument(std::string("ProceduralMesh: ") + what + " must be at least " +
                                std::to_string(minimum) + ", got " + std::to_string(value));
  if (value > maximum)
    throw std::invalid_argument(std::string("ProceduralMesh: ") + what + " must be at most " +
                                std::to_string(maximum) + ", got " + std::to_string(value));
}

// Rows of a revolved profile times the points of a ring (plus two capping
// discs), against the bound, before anything is allocated.
void CheckVertices(const char* shape, int64_t rows, int64_t segments, bool discs) {
  const int64_t vertices = rows * (segments + 1) + (discs ? 2 * (segments + 2) : 0);
  if (vertices > ProceduralMesh::kMaxVertices)
    throw std::invalid_argument(std::string("ProceduralMesh: the ") + shape + " would have " +
                                std::to_string(vertices) + " vertices, more than " +
                                std::to_string(ProceduralMesh::kMaxVertices) + "; use fewer segments");
}

// Angle in radians of point j of a ring of `segments`; the closing point
// j == segments repeats point 0 exactly, and discs and walls compute the same
// value, so their shared edges meet at bit-identical positions.
float RingAngle(int32_t j, int32_t segments) {
  if (j == segments) return 0.0f;
  return 2.0f * Mathf::PI * (static_cast<float>(j) / static_cast<float>(segments));
}

// Collects the arrays, then hands them to a Mesh in the order its checks need.
struct Builder {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<BoneWeight> boneWeights;
  std::vector<int32_t> triangles;

  int32_t Add(const Vector3& p, const Vector3& n, const Vector2& t) {
    vertices.push_back(p);
    normals.push_back(n);
    uv.push_back(t);
    return static_cast<int32_t>(vertices.size()) - 1;
  }
  void Triangle(int32_t a, int32_t b, int32_t c) {
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
  }
  // A grid of (rows + 1) x (cols + 1) vertices from `first`, row-major. With
  // `u` the direction of growing column and `v` that of growing row, the
  // triangles (a, b, c) and (b, d, c) face cross(u, v); `flip` reverses them.
  // Degenerate triangles (two corners at one position, as at sphere poles) are left out.
  void Grid(int32_t first, int32_t rows, int32_t cols, bool flip) {
    const int32_t stride = cols + 1;
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < cols; ++c) {
        const int32_t a = first + r * stride + c, b = a + 1, cc = a + stride, d = cc + 1;
        if (flip) {
          AddIfProper(a, cc, b);
          AddIfProper(b, cc, d);
        } else {
          AddIfProper(a, b, cc);
          AddIfProper(b, d, cc);
        }
      }
  }
  void AddIfProper(int32_t a, int32_t b, int32_t c) {
    const Vector3 &pa = vertices[static_cast<size_t>(a)], &pb = vertices[static_cast<size_t>(b)],
                  &pc = vertices[static_cast<size_t>(c)];
    if (pa == pb || pb == pc || pa == pc) return;
    Triangle(a, b, c);
  }
  // A flat disc closing a ring of `segments` points at height y, facing `up` (+1 / -1).
  void Disc(float radius, float y, int32_t segments, float up) {
    const Vector3 n{0, up, 0};
    const int32_t center = Add({0, y, 0}, n, {0.5f, 0.5f});
    for (int32_t j = 0; j <= segments; ++j) {
      const float phi = RingAngle(j, segments);
      const float c = std::cos(phi), s = std::sin(phi);
      Add({radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int32_t j = 0; j < segments; ++j) {
      // Seen from above (+y) the ring runs counter-clockwise in x-z, so the
      // top disc takes the points in reverse to face +y.
      if (up > 0.0f)
        Triangle(center, center + 2 + j, center + 1 + j);
      else
        Triangle(center, center + 1 + j, center + 2 + j);
    }
  }
  std::shared_ptr<Mesh> Build(const char* name) {
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uv));
    if (!boneWeights.empty()) mesh->SetBoneWeights(std::move(boneWeights));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
  }
};

// Rows of a surface of revolution about y: ring i at height y[i] with radius
// rad[i] and normal (nr[i] * cos phi, ny[i], nr[i] * sin phi); rows go from top to bottom.
struct Profile {
  std::vector<float> y, rad, nr, ny, v;
};

void Revolve(Builder& b, const Profile& p, int32_t segments) {
  const int32_t first = static_cast<int32_t>(b.vertices.size());
  for (size_t i = 0; i < p.y.size(); ++i)
    for (int32_t j = 0; j <= segments; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(segments);
      const float phi = RingAngle(j, segments);
      const float c = std::cos(phi), s = std::sin(phi);
      b.Add({p.rad[i] * c, p.y[i], p.rad[i] * s}, Vector3{p.nr[i] * c, p.ny[i], p.nr[i] * s}, {u, p.v[i]});
    }
  // Columns grow towards +z at phi = 0 and rows go down: cross(+z, -y) = +x, outwards.
  b.Grid(first, static_cast<int32_t>(p.y.size()) - 1, segments, false);
}

}  // namespace

std::shared_ptr<Mesh> ProceduralMesh::Quad(float width, float height, QuadPlane plane) {
  CheckSize("width", width);
  CheckSize("height", height);
  const float hw = width * 0.5f, hh = height * 0.5f;
  // Columns grow along +x, rows along the second axis v; Grid faces
  // cross(+x, v) = +z (XY) or -y (XZ), so both are flipped.
  const bool xy = plane == QuadPlane::XY;
  const Vector3 n = xy ? Vector3(0, 0, -1) : Vector3(0, 1, 0);
  auto at = [&](float x, float v) { return xy ? Vector3(x, v, 0) : Vector3(x, 0, v); };
  Builder b;
  const int32_t first = b.Add(at(-hw, -hh), n, {0, 0});
  b.Add(at(hw, -hh), n, {1, 0});
  b.Add(at(-hw, hh), n, {0, 1});
  b.Add(at(hw, hh), n, {1, 1});
  b.Grid(first, 1, 1, /*flip=*/true);
  return b.Build("Quad");
}

std::shared_ptr<Mesh> ProceduralMesh::Box(const Vector3& size) {
  CheckSize("size.x", size.x);
  CheckSize("size.y", size.y);
  CheckSize("size.z", size.z);
  const Vector3 h = size * 0.5f;
  Builder b;
  const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
  for (int k = 0; k < 3; ++k)
    for (float sign : {1.0f, -1.0f}) {
      const Vector3 n = axes[k] * sign;
      // cross(u, v) = n: cyclic successors for a positive face, swapped for a negative one.
      const Vector3 u = sign > 0 ? axes[(k + 1) % 3] : axes[(k + 2) % 3];
      const Vector3 v = sign > 0 ? axes[(k + 2) % 3] : axes[(k + 1) % 3];
      const Vector3 c = Vector3::Scale(n, h);
      const Vector3 du = Vector3::Scale(u, h), dv = Vector3::Scale(v, h);
      const int32_t first = b.Add(c - du - dv, n, {0, 0});
      b.Add(c + du - dv, n, {1, 0});
      b.Add(c - du + dv, n, {0, 1});
      b.Add(c + du + dv, n, {1, 1});
      b.Grid(first, 1, 1, false);
    }
  return b.Build("Box");
}

std::shared_ptr<Mesh> ProceduralMesh::Sphere(float radius, int32_t longitudeSegments,
                                             int32_t latitudeSegments) {
  CheckSize("radius", radius);
  CheckCount("longitudeSegments", longitudeSegments, 3);
  CheckCount("latitudeSegments", latitudeSegments, 2);
  CheckVertices("sphere", int64_t(latitudeSegments) + 1, longitudeSegments, false);
  Profile p;
  for (int32_t i = 0; i <= latitudeSegments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(latitudeSegments);
    const float theta = Mathf::PI * t;
    // Exact zero radius at the poles, so the pole triangles are recognised as degenerate.
    const float s = (i == 0 || i == latitudeSegments) ? 0.0f : std::sin(theta);
    const float c = i == 0 ? 1.0f : (i == latitudeSegments ? -1.0f : std::cos(theta));
    p.y.push_back(radius * c);
    p.rad.push_back(radius * s);
    p.nr.push_back(s);
    p.ny.push_back(c);
    p.v.push_back(1.0f - t);
  }
  Builder b;
  Revolve(b, p, longitudeSegments);
  return b.Build("Sphere");
}

std::shared_ptr<Mesh> ProceduralMesh::Cylinder(float radius, float height, int32_t radialSegments,
                                               int32_t heightSegments) {
  CheckSize("radius", radius);
  CheckSize("height", height);
  CheckCount("radialSegments", radialSegments, 3);
  CheckCount("heightSegments", heightSegments, 1);
  CheckVertices("cylinder", int64_t(heightSegments) + 1, radialSegments, true);
  Profile p;
  for (int32_t i = 0; i <= heightSegments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(heightSegments);
    p.y.push_back(height * (0.5f - t));
    p.rad.push_back(radius);
    p.nr.push_back(1.0f);
    p.ny.push_back(0.0f);
    p.v.push_back(1.0f - t);
  }
  Builder b;
  Revolve(b, p, radialSegments);
  b.Disc(radius, height * 0.5f, radialSegments, 1.0f);
  b.Disc(radius, -height * 0.5f, radialSegments, -1.0f);
  return b.Build("Cylinder");
}

std::shared_ptr<Mesh> ProceduralMesh::Capsule(float radius, float height, int32_t radialSegments,
                                              int32_t hemisphereRings) {
  CheckSize("radius", radius);
  CheckSize("height", height);
  CheckCount("radialSegments", radialSegments, 3);
  CheckCount("hemisphereRings", hemisphereRings, 1);
  CheckVertices("capsule", 2 * (int64_t(hemisphereRings) + 1), radialSegments, false);
  if (height < 2.0f * radius)
    throw std::invalid_argument("ProceduralMesh: capsule height " + std::to_string(height) +
                                " is less than twice its radius " + std::to_string(radius));
  const float half = height * 0.5f - radius;  // half the straight part
  Profile p;
  auto ring = [&](float theta, float centerY, bool pole, bool south) {
    const float s = pole ? 0.0f : std::sin(theta);
    const float c = pole ? (south ? -1.0f : 1.0f) : std::cos(theta);
    p.y.push_back(centerY + radius * c);
    p.rad.push_back(radius * s);
    p.nr.push_back(s);
    p.ny.push_back(c);
    p.v.push_back(0.5f + (centerY + radius * c) / height);
  };
  for (int32_t k = 0; k <= hemisphereRings; ++k)
    ring(0.5f * Mathf::PI * static_cast<float>(k) / static_cast<float>(hemisphereRings), half, k == 0, false);
  // The second equator ring starts the straight part; with no straight part it would repeat the first.
  for (int32_t k = half > 0.0f ? 0 : 1; k <= hemisphereRings; ++k)
    ring(0.5f * Mathf::PI * (1.0f + static_cast<float>(k) / static_cast<float>(hemisphereRings)), -half,
         k == hemisphereRings, true);
  Builder b;
  Revolve(b, p, radialSegments);
  return b.Build("Capsule");
}

RopeTube ProceduralMesh::Rope(const RopeTubeDef& def) {
  CheckSize("length", def.length);
  CheckSize("radius", def.radius);
  CheckCount("boneCount", def.boneCount, 1, kMaxRopeBones);
  CheckCount("radialSegments", def.radialSegments, 3);
  CheckCount("lengthSegments", def.lengthSegments, 1);
  CheckVertices("rope", int64_t(def.lengthSegments) + 1, def.radialSegments, def.capped);

  RopeTube rope;
  const int32_t bones = def.boneCount;
  const float spacing = bones > 1 ? def.length / static_cast<float>(bones - 1) : 0.0f;
  for (int32_t i = 0; i < bones; ++i) {
    rope.boneLocalPositions.push_back(i == 0 ? Vector3::zero() : Vector3(0, spacing, 0));
    rope.boneRestPoses.push_back(Matrix4x4::Translate({0, spacing * static_cast<float>(i), 0}));
  }

  // Two-bone weight of a point at height y along the chain.
  auto weightAt = [&](float y) {
    BoneWeight w;
    if (bones == 1) {
      w.set(0, 0, 1.0f);
      return w;
    }
    const float s = y / spacing;
    int32_t i0 = static_cast<int32_t>(std::floor(s));
    i0 = i0 < 0 ? 0 : (i0 > bones - 2 ? bones - 2 : i0);
    const float t = Mathf::Clamp01(s - static_cast<float>(i0));
    if (t <= 0.5f) {
      w.set(0, i0, 1.0f - t);
      w.set(1, i0 + 1, t);
    } else {
      w.set(0, i0 + 1, t);
      w.set(1, i0, 1.0f - t);
    }
    return w;
  };

  Profile p;
  for (int32_t i = 0; i <= def.lengthSegments; ++i) {
    // Rows from the far end down to the root, as Revolve expects.
    const float t = 1.0f - static_cast<float>(i) / static_cast<float>(def.lengthSegments);
    p.y.push_back(def.length * t);
    p.rad.push_back(def.radius);
    p.nr.push_back(1.0f);
    p.ny.push_back(0.0f);
    p.v.push_back(t);
  }
  Builder b;
  Revolve(b, p, def.radialSegments);
  if (def.capped) {
    b.Disc(def.radius, def.length, def.radialSegments, 1.0f);
    b.Disc(def.radius, 0.0f, def.radialSegments, -1.0f);
  }
  b.boneWeights.reserve(b.vertices.size());
  for (const Vector3& v : b.vertices) b.boneWeights.push_back(weightAt(v.y));

  rope.mesh = b.Build("Rope");
  std::vector<Matrix4x4> bindposes;
  bindposes.reserve(rope.boneRestPoses.size());
  for (const Matrix4x4& pose : rope.boneRestPoses) bindposes.push_back(pose.inverse());
  rope.mesh->SetBindposes(std::move(bindposes));
  return rope;
}
