/*
 * Turns a pointer drag into rope cuts. DragCut runs each frame and keeps the two ends of the swipe
 * in cutStartPos and cutEndPos, which feed the line, the trail and, on release, CutAlong. That
 * sweeps a sphere between them, goes from each collider hit to its bone and rope, and sends the
 * cutter one request per rope. A rope is told of its request beforehand and told again if the
 * request fails.
 */
#include "slicing/CutterController.h"

#include <string>
#include <unordered_set>

#include "cutting/cutter/Cutter.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "slicing/Animation_seq.h"
#include "slicing/RopeBoneController.h"
#include "slicing/RopeController.h"

void CutterController::Start() {
  if (!cutLR) return;
  if (cutLR->positionCount() < 2) {
    // The drag sets points 0 and 1: without them every press would throw.
    Debug::LogWarning("CutterController on '" + gameObject()->name() + "': the line '" +
                      cutLR->gameObject()->name() + "' has " + std::to_string(cutLR->positionCount()) +
                      " positions; it gets the two the drag needs");
    cutLR->SetPositionCount(2);
  }
  cutLR->gameObject()->SetActive(false);
}

Vector3 CutterController::GetWorldPosOfMousePos() const {
  const Handle<Camera> camera = Camera::main();
  const Vector3 pointer = Input::mousePosition();
  if (!camera) {
    Debug::LogError("CutterController on '" + gameObject()->name() +
                    "': there is no main camera (tag MainCamera)");
    return Vector3::zero();
  }
  // The third component is the distance in front of the camera: a camera at z = -10 gives a depth
  // of 10.
  return camera->ScreenToWorldPoint(Vector3(pointer.x, pointer.y, -camera->transform()->position().z));
}

void CutterController::DragCut() {
  if (Input::GetMouseButtonDown(0)) {
    cutStartPos = GetWorldPosOfMousePos();
    if (cutLR) {
      cutLR->SetPosition(0, cutStartPos);
      // Both points start at the press, so the line does not show the end of the previous swipe.
      cutLR->SetPosition(1, cutStartPos);
      cutLR->gameObject()->SetActive(true);
    }
  }
  // Not an else: the button also counts as held in the frame it goes down.
  if (Input::GetMouseButton(0)) {
    cutEndPos = GetWorldPosOfMousePos();
    if (cutLR) cutLR->SetPosition(1, cutEndPos);
  }
  if (Input::GetMouseButtonUp(0)) {
    cutEndPos = GetWorldPosOfMousePos();
    if (animation_Seq) animation_Seq->SetAnimation(cutStartPos, cutEndPos);
    if (cutLR) cutLR->gameObject()->SetActive(false);
    CutAlong(cutEndPos - cutStartPos);
  }
}

void CutterController::CutAlong(const Vector3& d) {
  const float length = d.magnitude();
  if (length <= kTapLength) return;
  const std::vector<RaycastHit> hits = Physics::SphereCastAll(cutStartPos, kSweepRadius, d, length);
  if (hits.empty()) return;
  // A swipe d = (2, 0, 0) gives the normal (0, -2, 0); its length is that of the swipe, not 1.
  const Vector3 normal = Vector3::Cross(d, Vector3(0.0f, 0.0f, 1.0f));
  if (!cutter) {
    Debug::LogError("CutterController on '" + gameObject()->name() + "': no cutter is set");
    return;
  }
  std::unordered_set<const RopeController*> cutThisSwipe;
  for (const RaycastHit& hit : hits) {
    const Handle<Collider> collider = hit.collider();
    if (!collider) continue;
    const Handle<RopeBoneController> bone = collider->gameObject()->GetComponent<RopeBoneController>();
    if (!bone) continue;
    const Handle<RopeController> rope = bone->RopeController();
    if (!rope || rope->IsCut() || !rope->CutterTarget()) continue;
    // A swipe over two bones of one rope gives two hits but one request. The set also stops a rope
    // whose request was refused from being tried again at its next bone.
    if (!cutThisSwipe.insert(rope.Get()).second) continue;
    // Called before Cut, so the rope already knows of the request when an answer arrives.
    rope->CutRequested();
    const bool queued = cutter->Cut(rope->CutterTarget(), hit.point(), normal,
                                    [rope](bool success, const std::vector<Handle<GameObject>>&,
                                           const Scindra::CutterPlane&, const std::any&) {
                                      // Only failure is reported here; the handle is tested
                                      // because the rope may be gone by then.
                                      if (!success && rope) rope->CutRequestEnded();
                                    });
    if (!queued) rope->CutRequestEnded();
  }
}
