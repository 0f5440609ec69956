// One queued unit of work of the cut worker: a callable and its argument (the
// worker queues its job body with a std::shared_ptr<CutterInfo>).
#pragma once

#include <any>
#include <functional>

namespace Scindra {

struct CutTask {
  std::function<void(const std::any&)> Callback;
  std::any Args;
};

}  // namespace Scindra
