// Demo driver: key C cuts the target in the middle.
#include "examples/cutting/CutOnKey.h"

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace Scindra {

void CutOnKey::Update() {
  if (Input::GetKeyDown(KeyCode::C)) CutNow();
}

Vector3 CutOnKey::Middle(const CutterTarget& target) {
  const Handle<GameObject> meshObject = target.SceneObject();
  // Falls back in steps: without a mesh object the target's own position is used, and a mesh
  // object that has no renderer gives its transform's position.
  if (!meshObject) return target.transform()->position();
  if (const Handle<Renderer> renderer = meshObject->GetComponent<Renderer>())
    return renderer->bounds().center;
  return meshObject->transform()->position();
}

Vector3 CutOnKey::SwipeNormal() {
  // Normalized, the direction is about (0.894, -0.447, 0). Its cross product with (0, 0, 1) is (y,
  // -x, 0), here about (-0.447, -0.894, 0): a unit normal that points down and to the left.
  const Vector3 direction = Vector3(1.0f, -0.5f, 0.0f).normalized();
  return Vector3::Cross(direction, Vector3(0.0f, 0.0f, 1.0f));
}

bool CutOnKey::CutNow() {
  if (!cutter || !target) return false;
  const Vector3 normal = swipeLike ? SwipeNormal() : Vector3(1.0f, 0.0f, 0.0f);
  // Zero or negative gravity requests the cut without a callback, so nothing moves the pieces
  // afterwards.
  if (dropGravity <= 0.0f) return cutter->Cut(target, Middle(*target), normal);
  // The callback captures a handle instead of a bare this, so it can tell when this component is
  // gone and do nothing.
  const Handle<CutOnKey> self(this);
  return cutter->Cut(target, Middle(*target), normal,
                     [self](bool success, const std::vector<Handle<GameObject>>& pieces, const CutterPlane&,
                            const std::any&) {
                       if (!success || !self || pieces.empty()) return;
                       // The lower piece falls; its container carries the piece and its bones.
                       Handle<GameObject> lower;
                       // The starting value is never compared: the first piece with a renderer is
                       // taken because lower is still empty. With centres at y 3, 1 and 1 the
                       // second piece wins, since an equal height does not replace it.
                       float lowest = 0.0f;
                       for (const Handle<GameObject>& piece : pieces) {
                         const Handle<Renderer> r =
                             piece ? piece->GetComponent<Renderer>() : Handle<Renderer>();
                         if (!r) continue;
                         const float y = r->bounds().center.y;
                         if (!lower || y < lowest) lower = piece, lowest = y;
                       }
                       if (lower && lower->transform()->parent())
                         self->StartCoroutine(self->Drop(lower->transform()->parent()));
                     });
}

IEnumerator CutOnKey::Drop(Handle<Transform> container) {
  float speed = 0.0f;
  // Runs for about two seconds of game time. The handle is tested again after each yield, so the
  // fall ends early if the container is destroyed.
  for (float t = 0.0f; t < 2.0f && container; t += Time::deltaTime()) {
    // Speed grows before the move. With gravity 10 and frames of 0.1 s, the first step falls 0.1
    // units and the second 0.2.
    speed += dropGravity * Time::deltaTime();
    container->SetPosition(container->position() + Vector3(0.0f, -speed * Time::deltaTime(), 0.0f));
    co_yield nullptr;
  }
}

}  // namespace Scindra
