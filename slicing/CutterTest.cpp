/*
 * Exercises the two ways a cutter reports a result. Start subscribes OnCuttedHandler to the
 * cutter's OnCutted event, while each key press passes CuttedHandler as the callback of that
 * single request. The first moves the pieces, the second logs the userdata that travelled with the
 * request.
 */
#include "slicing/CutterTest.h"

#include <string>

#include "cutting/cutter/Cutter.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"

namespace Scindra::Demo {

void CutterTest::Start() {
  _cutter = GetComponent<Scindra::Cutter>();
  if (!_cutter) return;
  const Handle<CutterTest> self(this);
  // The id is kept so that OnDestroy can remove this receiver; 0 means none was added.
  receiver_ =
      _cutter->OnCutted.Add([self](const std::vector<Handle<GameObject>>& pieces, const CutterPlane& plane) {
        if (CutterTest* test = self.Get()) test->OnCuttedHandler(pieces, plane);
      });
}

void CutterTest::OnDestroy() {
  if (_cutter && receiver_ != 0) _cutter->OnCutted.Remove(receiver_);
}

void CutterTest::Update() {
  if (!Input::GetKeyDown(KeyCode::C) || !_cutter) return;
  Debug::Log("Cut Start");
  const Handle<CutterTest> self(this);
  _cutter->Cut(
      _target, transform()->position(), -transform()->up(),
      [self](bool success, const std::vector<Handle<GameObject>>& pieces, const CutterPlane& plane,
             const std::any& userdata) {
        if (CutterTest* test = self.Get()) test->CuttedHandler(success, pieces, plane, userdata);
      },
      gameObject()->name());
}

void CutterTest::CuttedHandler(bool, const std::vector<Handle<GameObject>>&, const CutterPlane&,
                               const std::any& userdata) {
  // The pointer form of any_cast gives null for another type instead of throwing, and the log line
  // then has no name.
  const std::string* text = std::any_cast<std::string>(&userdata);
  Debug::Log("On cutted: " + (text != nullptr ? *text : std::string()));
}

void CutterTest::OnCuttedHandler(const std::vector<Handle<GameObject>>& cuttedObjects, const CutterPlane&) {
  // From y = 1, the first piece's container goes to 0.9 and the second's to 1.1; further pieces
  // stay where they are.
  const Vector3 moves[2] = {Vector3(0, -0.1f, 0), Vector3(0, 0.1f, 0)};
  for (size_t i = 0; i < cuttedObjects.size() && i < 2; ++i) {
    if (!cuttedObjects[i]) continue;
    if (const Handle<Transform> container = cuttedObjects[i]->transform()->parent())
      container->SetPosition(container->position() + moves[i]);
  }
}

}  // namespace Scindra::Demo
