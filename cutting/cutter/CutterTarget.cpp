// Cut source marker component.
#include "cutting/cutter/CutterTarget.h"

#include "engine/core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Scindra {

void CutterTarget::SetMesh(Handle<Transform> mesh) {
  if (!mesh) return;  // a missing transform keeps the earlier one
  _mesh = mesh;
}

bool CutterTarget::NeedsConvertLocal() const {
  const Handle<GameObject> object = SceneObject();
  return object && object->GetComponent<SkinnedMeshRenderer>().IsValid();
}

// The null check here serves the other lookups too: without a mesh transform, MeshTransform
// returns an empty handle, Name an empty string and NeedsConvertLocal false.
Handle<GameObject> CutterTarget::SceneObject() const {
  const Transform* mesh = _mesh.Get();
  return mesh != nullptr ? mesh->gameObject() : Handle<GameObject>();
}

// CutterObject's constructor tests this result and throws when it is empty, before it reads the
// name or the mesh.
Handle<Transform> CutterTarget::MeshTransform() const {
  const Handle<GameObject> object = SceneObject();
  return object ? object->transform() : Handle<Transform>();
}

std::string CutterTarget::Name() const {
  const Handle<GameObject> object = SceneObject();
  return object ? object->name() : std::string();
}

// The cutter calls this before it shrinks the target, so receivers still find it at its own scale.
void CutterTarget::Cutted(const std::vector<Handle<GameObject>>& cuttedObjects) {
  if (OnCutted.empty()) return;
  OnCutted.Invoke(Handle<CutterTarget>(this), cuttedObjects);
}

}  // namespace Scindra
