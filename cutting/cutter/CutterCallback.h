// The completion callback of one cut request, called at most once, on the main
// thread, by the cutter component: (true, the new pieces, plane, userdata) on
// success, (false, an empty array, plane, userdata) on failure. `plane` is the
// job's plane in the target's mesh space; `userdata` is the value given with
// the request. A successful job whose target was destroyed calls nothing.
#pragma once

#include <any>
#include <functional>
#include <vector>

#include "engine/core/Handle.h"

class GameObject;

namespace Scindra {

class CutterPlane;

using CutterCallback = std::function<void(bool success, const std::vector<Handle<GameObject>>& cuttedObjects,
                                          const CutterPlane& plane, const std::any& userdata)>;

}  // namespace Scindra
