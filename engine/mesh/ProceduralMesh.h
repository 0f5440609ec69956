// Builders of simple meshes: quad, box, UV sphere, cylinder, capsule and a
// skinned rope tube. Plain functions with no scene objects involved; each returns a
// new mesh (one sub-mesh) with positions, unit normals and uvs.
//
// Every mesh is centred on the origin of its mesh space (the rope starts at
// it), in world units, with triangles wound clockwise seen from outside (the
// engine's front face: cross(b - a, c - a) points out of the surface).
// Sizes must be finite and positive and segment counts at least the stated
// minimum and at most kMaxSegments, with at most kMaxVertices vertices in
// all (worked out before anything is allocated), else std::invalid_argument
// names the parameter.
// Thread-safe: no shared state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/RopeTube.h"
#include "engine/mesh/RopeTubeDef.h"

struct ProceduralMesh {
  // Bounds on what a scene file or a mesh path can ask for: far beyond any
  // real use, and well below what would exhaust memory.
  static constexpr int32_t kMaxSegments = 4096;     // any one segment or ring count
  static constexpr int32_t kMaxVertices = 1 << 20;  // one generated mesh
  static constexpr int32_t kMaxRopeBones = 1024;    // RopeTubeDef::boneCount

  // Where a quad lies and which way it faces.
  enum class QuadPlane {
    XY,  // upright, normal -z: faces a camera that looks along +z; u along +x, v along +y
    XZ,  // flat, normal +y: faces up; u along +x, v along +z
  };
  // A one-sided rectangle of `width` (along x) by `height` (along y, or z for
  // XZ), centred on the origin: 4 vertices, 2 triangles, uvs 0 ... 1 over it.
  static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f, QuadPlane plane = QuadPlane::XY);
  // Box of full size `size`: 24 vertices (4 per face, hard edges), 12 triangles.
  static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3::one());
  // UV sphere, poles on the y axis: longitudeSegments >= 3 around,
  // latitudeSegments >= 2 from pole to pole. A seam column of duplicated
  // vertices carries u = 1. Triangles: 2 * longitude * (latitude - 1).
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int32_t longitudeSegments = 24,
                                      int32_t latitudeSegments = 16);
  // Cylinder along y of full `height`, capped: radialSegments >= 3,
  // heightSegments >= 1. Triangles: 2 * radial * height + 2 * radial.
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int32_t radialSegments = 24,
                                        int32_t heightSegments = 1);
  // Capsule along y of full `height` (tip to tip, >= 2 * radius):
  // radialSegments >= 3, hemisphereRings >= 1 per half sphere.
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int32_t radialSegments = 24,
                                       int32_t hemisphereRings = 8);
  // Skinned tube along +y with two-bone linear weights: a vertex at height y
  // between bones i and i + 1 gets weights (1 - t, t), t = its fraction of the
  // way; the larger weight sits in slot 0. Bind poses are the inverse rest poses.
  static RopeTube Rope(const RopeTubeDef& def = RopeTubeDef());
};
