// The cut worker's thread pool, queue and job body.
#include "cutting/cutter/CutWorker.h"

#include <pthread.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <exception>
#include <stdexcept>
#include <system_error>

#include "engine/log/Debug.h"

namespace Scindra {

int32_t CutWorker::ProcessorCount() {
  const unsigned count = std::thread::hardware_concurrency();  // 0 when unknown
  return count == 0 ? 1 : static_cast<int32_t>(count);
}

CutWorker::CutWorker() : CutWorker(ProcessorCount()) {}

namespace {

// Every cut allocates its two result meshes afresh, each well above glibc's
// default mmap threshold (128 KiB), so by default each buffer is mapped and
// unmapped again: fresh zeroed pages and page faults whose kernel locks
// serialise the workers (measured: 1 000 rope cuts on 15 threads ran 9.8x
// faster than on one, 12.5x with this). Raising the thresholds lets freed
// buffers be reused. Process-wide; done once, by the first worker.
void KeepLargeBuffersForReuse() {
#if defined(__GLIBC__)
  static const bool tuned = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    return true;
  }();
  (void)tuned;
#endif
}

}  // namespace

CutWorker::CutWorker(int32_t threadNum) {
  KeepLargeBuffersForReuse();
  SetupThread(threadNum);
}

CutWorker::~CutWorker() { Stop(); }

void CutWorker::Initialize(int32_t threadNum) { SetupThread(threadNum); }

void CutWorker::SetupThread(int32_t threadNum) {
  if (threadNum < 0)
    throw std::invalid_argument("CutWorker: thread count " + std::to_string(threadNum) + " is negative");
  if (threadNum > kMaxThreadCount) {
    throw std::invalid_argument("CutWorker: thread count " + std::to_string(threadNum) +
                                " is too large (at most " + std::to_string(kMaxThreadCount) + ")");
  }
  if (_stopping.load()) return;
  for (std::thread& thread : _threadpool) _earlierThreads.push_back(std::move(thread));
  _threadpool.clear();
  _threadNames.clear();
  _threadpool.reserve(static_cast<size_t>(threadNum));
  for (int32_t i = 0; i < threadNum; ++i) {
    std::string name = "Cutting thread" + std::to_string(i);
    try {
      _threadpool.emplace_back([this] { ThreadRun(); });
    } catch (const std::system_error& e) {
      // No pool is left half started: the threads that did start are joined
      // (a joinable std::thread destroyed would end the program).
      Stop();
      throw std::runtime_error("CutWorker: could not start thread " + std::to_string(i + 1) + " of " +
                               std::to_string(threadNum) + " (" + e.what() + "); the worker is stopped");
    }
    std::thread& thread = _threadpool.back();
    // Linux allows 15 characters plus the terminator; a longer name would be
    // refused and leave the thread unnamed, so the OS gets the first 15.
    const std::string osName = name.substr(0, 15);
    pthread_setname_np(thread.native_handle(), osName.c_str());
    _threadNames.push_back(std::move(name));
  }
}

const std::string& CutWorker::ThreadName(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= _threadNames.size()) {
    throw std::out_of_range("CutWorker::ThreadName: index " + std::to_string(index) + " is outside 0 ... " +
                            std::to_string(static_cast<int64_t>(_threadNames.size()) - 1));
  }
  return _threadNames[static_cast<size_t>(index)];
}

size_t CutWorker::PendingTaskCount() const {
  std::lock_guard<std::mutex> lock(_queueLock);
  return _taskQueue.size();
}

void CutWorker::EnqueueTask(std::shared_ptr<CutterInfo> info) {
  CutTask task{[this](const std::any& args) { CutProc(args); }, std::any(std::move(info))};
  {
    std::lock_guard<std::mutex> lock(_queueLock);
    if (_stopping.load()) return;
    _taskQueue.push_back(std::move(task));
  }
  _putNotification.Set();
}

void CutWorker::Stop() {
  if (_stopping.exchange(true)) return;
  _putNotification.Release();
  const std::thread::id self = std::this_thread::get_id();
  for (auto* set : {&_earlierThreads, &_threadpool}) {
    for (std::thread& thread : *set) {
      if (thread.get_id() == self)
        throw std::logic_error("CutWorker::Stop: called from one of its own workers");
      if (thread.joinable()) thread.join();
    }
  }
  std::lock_guard<std::mutex> lock(_queueLock);
  _taskQueue.clear();  // dropped: nobody is left to report to
}

void CutWorker::ThreadRun() {
  for (;;) {
    CutTask task;
    bool more = false;
    {
      std::unique_lock<std::mutex> lock(_queueLock);
      while (_taskQueue.empty()) {
        if (_stopping.load()) return;
        // Not holding the lock while waiting; a task queued between the test
        // and the wait leaves the event signalled, so it is not missed.
        lock.unlock();
        _putNotification.Wait();
        lock.lock();
      }
      if (_stopping.load()) return;
      task = std::move(_taskQueue.front());
      _taskQueue.pop_front();
      more = !_taskQueue.empty();
    }
    // Signals given while the event is already set merge into one, so a burst
    // of tasks could wake a single worker. A worker that leaves tasks behind
    // passes the signal on, so that idle workers join in.
    if (more) _putNotification.Set();
    if (task.Callback) task.Callback(task.Args);
  }
}

// Runs one notification; a receiver that throws is logged, so that nothing
// escapes into the worker loop and the job is not reported again.
static void Notify(const Multicast<std::shared_ptr<CutterInfo>>& notification,
                   const std::shared_ptr<CutterInfo>& info) {
  try {
    if (!notification.empty()) notification.Invoke(info);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Error occuered in cutting. ") + e.what());
  } catch (...) {
    Debug::LogError("Error occuered in cutting. unknown exception");
  }
}

void CutWorker::CutProc(const std::any& args) {
  const auto* held = std::any_cast<std::shared_ptr<CutterInfo>>(&args);
  if (held == nullptr || *held == nullptr) return;  // not a cut job
  const std::shared_ptr<CutterInfo>& info = *held;
  // CutterMeshes is written only before a notification: once a receiver has
  // the job, the main thread may read it.
  bool cut = false;
  try {
    if (!info->CutterObject) throw std::invalid_argument("the cut job has no snapshot");
    info->CutterObject->CompleteSnapshot();
    std::optional<MeshCut::Pieces> pieces = info->CutterObject->Cut(info->CutterPlane);
    if (pieces) {
      info->CutterMeshes.reserve(pieces->size());
      for (CutterMesh& piece : *pieces) info->CutterMeshes.push_back(std::move(piece));
      cut = true;
    }
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Error occuered in cutting. ") + e.what());
  } catch (...) {
    Debug::LogError("Error occuered in cutting. unknown exception");
  }
  if (_stopping.load()) return;
  // Exactly one of the two, whatever its receivers do.
  Notify(cut ? OnCutted : OnFailed, info);
}

}  // namespace Scindra
