// Reading meshes from OBJ and PLY files into MeshData.
//
// Every reader either returns a complete, valid mesh or throws MeshIoError
// naming the file and the problem; it never returns a partly read mesh. A
// valid mesh has at least one triangle, every index in range, finite
// positions, normals and uvs, and one normal and one uv per vertex: a file
// without normals gets area-weighted vertex normals, one without uvs gets
// (0, 0) uvs. Polygons are triangulated as fans around their first corner.
//
// Thread-safe: the readers share no state. Any thread may call them.
#pragma once

#include <filesystem>
#include <string_view>

#include "meshio/MeshData.h"
#include "meshio/MeshIoError.h"

namespace Scindra {

// Picks the reader by extension (.obj or .ply, any case).
MeshData ReadMeshFile(const std::filesystem::path& file);

// Wavefront OBJ, by our own strict reader (ObjReader.cpp lists what it reads).
// Each group/object and material pair becomes a sub-mesh, in the order the
// file first uses it, named after them. Only the OBJ file is opened: materials
// are kept by name, so `mtllib` files are never read.
MeshData ReadObjFile(const std::filesystem::path& file);

// The same from text already in memory; `file` only names it in errors.
MeshData ParseObj(std::string_view text, const std::filesystem::path& file);

// PLY, ASCII or binary (little or big endian). The element "vertex" gives
// x y z, optional nx ny nz and a uv pair named u v, s t, texture_u texture_v
// or texture_s texture_t; the element "face" gives a list "vertex_indices"
// (or "vertex_index"). Every other element and property is skipped by its
// declared type. The whole mesh is one sub-mesh named "default".
MeshData ReadPlyFile(const std::filesystem::path& file);

// The same from bytes already in memory; `file` only names them in errors.
MeshData ParsePly(std::string_view bytes, const std::filesystem::path& file);

}  // namespace Scindra
