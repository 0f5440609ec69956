/*
 * Derives the world box from the MeshFilter's mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

Bounds MeshRenderer::bounds() const {
  const Transform& t = gameObjectRef().transformRef();
  const MeshFilter* filter = GetComponent<MeshFilter>().Get();
  // Reads sharedMesh() because mesh() would replace the asset with a private copy.
  const std::shared_ptr<Mesh> mesh = filter != nullptr ? filter->sharedMesh() : nullptr;
  if (!mesh) return Bounds(t.position(), Vector3::zero());
  return TransformBounds(mesh->bounds(), t.localToWorldMatrix());
}
