// Meshes named by a procedural reference instead of a file, so that scene
// files can use simple shapes without shipping them:
//
//   "Procedural/Quad?width=7&height=1&plane=XZ"  a quad; plane XY (default, faces -z) or XZ (faces +y)
//   "Procedural/Box"                         unit box
//   "Procedural/Box?size=1,0.2,2"            full edge lengths x, y, z (one number: a cube)
//   "Procedural/Sphere?radius=0.5&longitudeSegments=24&latitudeSegments=16"
//   "Procedural/Cylinder?radius=0.5&height=2&radialSegments=24&heightSegments=1"
//   "Procedural/Capsule?radius=0.5&height=2&radialSegments=24&hemisphereRings=8"
//   "Procedural/Rope?length=6&radius=0.05&boneCount=12&radialSegments=16&lengthSegments=62&capped=true"
//
// Parameters are ProceduralMesh's, by the same names and with the same
// defaults, joined by "&"; sizes in world units. Numbers are decimal; counts
// are whole numbers; booleans are true/false (or 1/0). An unknown shape or
// parameter, a parameter given twice, a malformed or non-finite number and a
// value ProceduralMesh refuses are std::invalid_argument naming the reference
// and the parameter. The mesh is named after the reference.
//
// Thread-safe: no shared state.
#pragma once

#include <memory>
#include <string_view>

class Mesh;

struct ProceduralMeshPath {
  static constexpr std::string_view kPrefix = "Procedural/";

  // Whether the path is a procedural reference (starts with "Procedural/").
  static bool IsProcedural(std::string_view path) { return path.substr(0, kPrefix.size()) == kPrefix; }

  // Builds the mesh the reference describes (see above).
  static std::shared_ptr<Mesh> Build(std::string_view path);
};
