// Runs plane cuts of mesh snapshots off the main thread: a pool of threads
// named "Cutting thread0", "Cutting thread1", ... sharing one FIFO task queue
// (one lock) and one auto-reset event. Every finished job is reported through
// exactly one of OnCutted / OnFailed, on the worker thread that ran it: a
// receiver that throws is logged and ends that notification, and the job is
// never reported a second time.
//
// Threads: EnqueueTask from one thread (the main thread); the notifications
// run on the workers. Attach receivers to OnCutted and OnFailed before the
// first EnqueueTask and never change them while jobs can run: Multicast has
// no lock, and the queue's lock is what makes the receivers visible to the
// workers. Receivers must only hand the job over under their own lock.
//
// Shutdown (the engine's threads would run on as background threads; here no
// thread may outlive the objects it reports to): Stop(), also run by the
// destructor, sets an atomic stop flag, wakes every worker, joins them all and
// drops the jobs still queued without calling anything. A job running at that
// moment finishes its cut, but its outcome is dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cutting/core/MeshCut.h"
#include "cutting/cutter/AutoResetEvent.h"
#include "cutting/cutter/CutTask.h"
#include "cutting/cutter/CutterInfo.h"
#include "engine/core/Multicast.h"

namespace Scindra {

class CutWorker {
 public:
  // The most threads one set-up may ask for: far more than any machine's
  // processors, far fewer than would exhaust the system's thread limit.
  static constexpr int32_t kMaxThreadCount = 256;

  // One thread per processor (std::thread::hardware_concurrency(), at least 1).
  CutWorker();
  // threadNum threads; 0 starts none (tasks then stay queued). Negative
  // counts and counts above kMaxThreadCount are std::invalid_argument. When
  // the system refuses to start a thread, every thread already started is
  // stopped and joined and std::runtime_error says how far it got.
  // The first worker of the process also raises glibc's mmap and trim
  // thresholds, so that the large result buffers of cuts are reused instead
  // of mapped afresh for every cut (see CutWorker.cpp).
  explicit CutWorker(int32_t threadNum);
  ~CutWorker();
  CutWorker(const CutWorker&) = delete;
  CutWorker& operator=(const CutWorker&) = delete;

  Multicast<std::shared_ptr<CutterInfo>> OnCutted;
  Multicast<std::shared_ptr<CutterInfo>> OnFailed;

  // Starts a further set of threadNum workers on the same queue; Threadpool()
  // then lists only the new set (the older ones keep running until Stop).
  // The same errors as the constructor; a count that is refused leaves the
  // running set as it was, a thread that cannot start stops the worker.
  void Initialize(int32_t threadNum);

  // Same as EnqueueTask.
  void Cut(std::shared_ptr<CutterInfo> info) { EnqueueTask(std::move(info)); }
  // Queues the job and returns at once. Ignored (dropped) after Stop.
  void EnqueueTask(std::shared_ptr<CutterInfo> info);

  // Stops and joins every worker, drops queued jobs. Idempotent. Not from a
  // worker thread (a worker cannot join itself: std::logic_error).
  void Stop();

  // The workers of the most recent set-up.
  const std::vector<std::thread>& Threadpool() const { return _threadpool; }
  // The full name of worker `index` of the most recent set-up. Linux keeps at
  // most 15 characters of a thread name (pthread_setname_np refuses longer
  // ones with ERANGE), so from index 10 on ("Cutting thread10" has 16) the
  // operating system is given the first 15 characters and this keeps the
  // whole name. std::out_of_range for a bad index.
  const std::string& ThreadName(int32_t index) const;
  // The processor count used by the default constructor (at least 1).
  static int32_t ProcessorCount();
  // Tasks waiting in the queue. Any thread.
  size_t PendingTaskCount() const;

  // The job body: cuts, stores the result, notifies; catches everything.
  void CutProc(const std::any& args);

 private:
  void ThreadRun();
  void SetupThread(int32_t threadNum);

  AutoResetEvent _putNotification;
  mutable std::mutex _queueLock;
  std::deque<CutTask> _taskQueue;
  std::vector<std::thread> _threadpool;
  std::vector<std::string> _threadNames;
  std::vector<std::thread> _earlierThreads;  // sets started before the latest Initialize
  std::atomic<bool> _stopping{false};
};

}  // namespace Scindra
