// A test aid: on key C it cuts `_target` with the plane through its own
// position whose normal is its own down axis, and moves the containers of
// every successful cut's pieces 0.1 apart along y.
//
// Main thread only.
#pragma once

#include <any>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class GameObject;
namespace Scindra {
class Cutter;
class CutterPlane;
class CutterTarget;
}  // namespace Scindra

namespace Scindra::Demo {

class CutterTest : public Script {
 public:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void CuttedHandler(bool success, const std::vector<Handle<GameObject>>& cuttedObjects,
                     const CutterPlane& plane, const std::any& userdata);
  void OnCuttedHandler(const std::vector<Handle<GameObject>>& cuttedObjects, const CutterPlane& plane);

  SCINDRA_FIELDS(CutterTest, _target)

 private:
  Handle<Scindra::Cutter> _cutter;
  Handle<Scindra::CutterTarget> _target;
  int64_t receiver_ = 0;
};

}  // namespace Scindra::Demo
