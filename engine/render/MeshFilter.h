// Holds the mesh an object shows (drawn by the MeshRenderer on the same object).
//
// `sharedMesh` is the asset itself, possibly shared with other objects.
// `mesh()` gives this holder its own mesh: on first access the shared mesh is
// copied (named "<name> Instance"; a new empty mesh when there is none) and
// the copy replaces it; later accesses return the same copy. A mesh handed
// to SetMesh counts as the holder's own. A clone of the holder (Instantiate)
// shares the mesh and copies it again when asked for its own.
//
// Main thread only.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/mesh/Mesh.h"
#include "engine/reflect/SerializedFields.h"

class MeshFilter final : public Component {
 public:
  MeshFilter() = default;
  MeshFilter(const MeshFilter& other) : Component(other), sharedMesh_(other.sharedMesh_) {}
  MeshFilter& operator=(const MeshFilter&) = delete;

  std::shared_ptr<Mesh> sharedMesh() const { return sharedMesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    ownsMesh_ = false;
  }
  std::shared_ptr<Mesh> mesh();
  void SetMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    ownsMesh_ = sharedMesh_ != nullptr;
  }

 private:
  std::shared_ptr<Mesh> sharedMesh_;
  bool ownsMesh_ = false;

  SCINDRA_FIELDS(MeshFilter, sharedMesh_)
};
