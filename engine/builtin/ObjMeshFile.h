// Reads a Wavefront OBJ file into an engine mesh.
//
// Understood: v (x y z, an optional w ignored), vn, vt (u v, an optional w
// ignored), f with v, v/vt, v//vn or v/vt/vn corners (negative indices count
// back from the last element read), usemtl (each material starts a sub-mesh, in
// the order the file first uses it); o, g, s, mtllib and comments are skipped.
// Polygons are triangulated as fans around their first corner.
//
// OBJ files are right-handed; the engine is left-handed. As engines importing
// OBJ do, x is negated on positions and normals. A mirror turns every face
// inside out, so each triangle's corner order is reversed too: a face whose
// cross(b - a, c - a) pointed out of the model in the file still does here. Unless every corner names a
// normal, the normals are worked out from the triangles; a corner without a uv gets (0, 0).
//
// Faults are std::invalid_argument naming the line: a number that is missing,
// malformed or not finite, an index of 0 or out of range, a face of fewer than
// three corners, an unknown statement, a file with no triangle.
//
// Thread-safe: no shared state.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class Mesh;

struct ObjMeshFile {
  // `name` names the mesh (the file name).
  static std::shared_ptr<Mesh> Parse(std::string_view text, const std::string& name);
};
