// Demo driver: key C cuts the target in the middle.
#include "cutting/CutOnKey.h"

#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace Scindra {

void CutOnKey::Update() {
  if (Input::GetKeyDown(KeyCode::C)) CutNow();
}

// Prefers the centre of the renderer's bounds, since an object's position need not lie in the
// middle of its mesh.
Vector3 CutOnKey::Middle(const CutterTarget& target) {
  const Handle<GameObject> meshObject = target.SceneObject();
  if (!meshObject) return target.transform()->position();
  if (const Handle<Renderer> renderer = meshObject->GetComponent<Renderer>()) return renderer->bounds().center;
  return meshObject->transform()->position();
}

// The cross product makes the cut plane contain both the swipe direction and the z axis: about
// (0.894, -0.447, 0) gives a normal of (-0.447, -0.894, 0).
Vector3 CutOnKey::SwipeNormal() {
  const Vector3 direction = Vector3(1.0f, -0.5f, 0.0f).normalized();
  return Vector3::Cross(direction, Vector3(0.0f, 0.0f, 1.0f));
}

bool CutOnKey::CutNow() {
  if (!cutter || !target) return false;
  const Vector3 normal = swipeLike ? SwipeNormal() : Vector3(1.0f, 0.0f, 0.0f);
  return cutter->Cut(target, Middle(*target), normal);
}

}  // namespace Scindra
