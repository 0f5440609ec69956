// Builders of simple meshes: box, UV sphere, cylinder, capsule and a skinned
// rope tube. Plain functions with no scene objects involved; each returns a
// new mesh (one sub-mesh) with positions, unit normals and uvs.
//
// Every mesh is centred on the origin of its mesh space (the rope starts at
// it), in world units, with triangles wound clockwise seen from outside (the
// engine's front face: cross(b - a, c - a) points out of the surface).
// Sizes must be finite and positive and segment counts at least the stated
// minimum, else std::invalid_argument names the parameter.
// Thread-safe: no shared state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/mesh/Mesh.h"

// Definition of a rope tube (defaults: a 12-bone, 2000-triangle rope).
struct RopeTubeDef {
  float length = 6.0f;          // world units, from the first bone to the last, along +y
  float radius = 0.05f;         // world units
  int32_t boneCount = 12;       // >= 1; bones evenly spaced from y = 0 to y = length
  int32_t radialSegments = 16;  // >= 3, around the tube
  int32_t lengthSegments = 62;  // >= 1, rings along the tube
  bool capped = true;           // close both ends with flat discs
};

// A rope tube with its bones at rest. Bones form a chain (bone i is the
// parent of bone i + 1), all unrotated at rest, bone 0 at the rope root.
struct RopeTube {
  std::shared_ptr<Mesh> mesh;  // bindposes = boneRestPoses[i].inverse()
  // Local-to-root matrix of each bone at rest (root = the rope's own frame,
  // which is also the mesh's frame).
  std::vector<Matrix4x4> boneRestPoses;
  // Each bone's rest position relative to its parent bone (bone 0: to the root).
  std::vector<Vector3> boneLocalPositions;
};

struct ProceduralMesh {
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
