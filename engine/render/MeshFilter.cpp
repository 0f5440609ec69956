/*
 * Turns a shared mesh into the holder's own on demand, with ownsMesh_ recording whether that has
 * happened.
 */
#include "engine/render/MeshFilter.h"

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (ownsMesh_ && sharedMesh_) return sharedMesh_;
  std::shared_ptr<Mesh> own = sharedMesh_ ? std::make_shared<Mesh>(*sharedMesh_) : std::make_shared<Mesh>();
  if (sharedMesh_) own->name = sharedMesh_->name + " Instance";
  sharedMesh_ = std::move(own);
  ownsMesh_ = true;
  return sharedMesh_;
}
