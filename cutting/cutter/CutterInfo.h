// One cut job: made on the main thread with everything a worker needs (the
// snapshot and the plane) and everything the main thread needs afterwards (the
// target, the callback, the user value); the worker fills CutterMeshes. Shared
// by std::shared_ptr between the main thread and one worker at a time; the
// hand-over locks (queue, completion lists) order the accesses.
#pragma once

#include <any>
#include <memory>
#include <vector>

#include "cutting/core/CutterMesh.h"
#include "cutting/core/CutterPlane.h"
#include "cutting/cutter/CutterCallback.h"
#include "cutting/cutter/CutterObject.h"
#include "engine/core/Handle.h"

namespace Scindra {

class CutterTarget;

struct CutterInfo {
  Handle<::Scindra::CutterTarget> CutterTarget;  // main thread only
  ::Scindra::CutterPlane CutterPlane;            // in the target's mesh space
  // Not const: a deferred skinned snapshot is completed by the worker that
  // runs the job, before the cut.
  std::shared_ptr<::Scindra::CutterObject> CutterObject;
  ::Scindra::CutterCallback CutterCallback;  // may be empty
  // The cut's result, written by the worker: [left piece, right piece]; empty
  // until the job has run and after a failed cut.
  std::vector<::Scindra::CutterMesh> CutterMeshes;
  std::any UserData;  // handed back to the callback unchanged
};

}  // namespace Scindra
