// The cut worker: queue, event, notifications, errors, thread names, shutdown.
#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "cutting/cutter/AutoResetEvent.h"
#include "cutting/cutter/CutWorker.h"
#include "engine/log/Debug.h"

namespace Scindra {
namespace {

// A unit square in z = 0 of two triangles, cut at x = cutX (misses it for cutX > 1).
std::shared_ptr<CutterInfo> SquareJob(float cutX, bool withNormals = true) {
  std::vector<Vector3> normals(4, Vector3(0, 0, 1));
  if (!withNormals) normals.clear();  // the cut reads past the end: an error
  CutterMesh mesh = CutterMesh::FromArrays({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, std::move(normals),
                                           {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {}, {{0, 1, 2, 1, 3, 2}});
  auto info = std::make_shared<CutterInfo>();
  info->CutterObject = std::make_shared<CutterObject>(std::move(mesh), "Square");
  info->CutterPlane = CutterPlane(Vector3(cutX, 0, 0), Vector3(1, 0, 0));
  return info;
}

// Counts the outcomes the workers report, and waits for them (bounded).
struct Outcomes {
  std::mutex mutex;
  std::condition_variable changed;
  int cutted = 0;
  int failed = 0;
  std::vector<std::shared_ptr<CutterInfo>> order;

  void Attach(CutWorker& worker) {
    worker.OnCutted += [this](std::shared_ptr<CutterInfo> info) { Record(true, std::move(info)); };
    worker.OnFailed += [this](std::shared_ptr<CutterInfo> info) { Record(false, std::move(info)); };
  }
  void Record(bool success, std::shared_ptr<CutterInfo> info) {
    // Notified under the lock: the waiting test may end, and destroy this,
    // as soon as it sees the count.
    std::lock_guard<std::mutex> lock(mutex);
    (success ? cutted : failed)++;
    order.push_back(std::move(info));
    changed.notify_all();
  }
  bool WaitForTotal(int total) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(5), [&] { return cutted + failed >= total; });
  }
};

class CutWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::SetConsoleEnabled(false); }
};

TEST_F(CutWorkerTest, EveryJobIsReportedExactlyOnceThroughOneNotification) {
  CutWorker worker(2);
  Outcomes outcomes;
  outcomes.Attach(worker);
  LogCapture log;
  const auto hit = SquareJob(0.5f);
  const auto miss = SquareJob(5.0f);
  std::vector<std::shared_ptr<CutterInfo>> more;
  worker.EnqueueTask(hit);
  worker.EnqueueTask(miss);  // back to back, while the first may be running
  for (int i = 0; i < 20; ++i) {
    more.push_back(SquareJob(0.25f));
    worker.Cut(more.back());
  }
  ASSERT_TRUE(outcomes.WaitForTotal(22));
  std::lock_guard<std::mutex> lock(outcomes.mutex);
  EXPECT_EQ(outcomes.cutted, 21);
  EXPECT_EQ(outcomes.failed, 1);
  ASSERT_EQ(hit->CutterMeshes.size(), 2u);
  EXPECT_FALSE(hit->CutterMeshes[0].Vertices.empty());
  EXPECT_TRUE(miss->CutterMeshes.empty());
  // A cut with no result is the cut's own info line, nothing from the worker.
  for (const LogCapture::Entry& e : log.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

TEST_F(CutWorkerTest, ABurstOfTasksIsServedBySeveralWorkersAtOnce) {
  // Each receiver waits (bounded) until both jobs are being reported at the
  // same time: that only happens when the second waiting worker was woken for
  // the second task although the two signals came back to back.
  CutWorker worker(2);
  std::mutex mutex;
  std::condition_variable changed;
  int inside = 0;
  int together = 0;
  int returned = 0;
  auto meet = [&](std::shared_ptr<CutterInfo>) {
    std::unique_lock<std::mutex> lock(mutex);
    ++inside;
    changed.notify_all();
    if (changed.wait_for(lock, std::chrono::seconds(5), [&] { return inside >= 2; })) ++together;
    ++returned;
    changed.notify_all();
  };
  bool warm = false;
  worker.OnCutted += [&](std::shared_ptr<CutterInfo> info) {
    if (info->UserData.has_value()) {
      std::lock_guard<std::mutex> lock(mutex);
      warm = true;
      changed.notify_all();
      return;
    }
    meet(std::move(info));
  };
  worker.OnFailed += meet;
  // One job first, so that both workers are idle, waiting on the event, when
  // the burst comes.
  auto warmUp = SquareJob(0.5f);
  warmUp->UserData = 1;
  worker.EnqueueTask(warmUp);
  {
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return warm; }));
  }
  worker.EnqueueTask(SquareJob(0.5f));
  worker.EnqueueTask(SquareJob(0.5f));
  std::unique_lock<std::mutex> lock(mutex);
  ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(15), [&] { return returned == 2; }));
  EXPECT_EQ(together, 2);
}

TEST_F(CutWorkerTest, AnExceptionInTheCutIsLoggedReportedAsFailedAndTheWorkerGoesOn) {
  CutWorker worker(1);
  Outcomes outcomes;
  outcomes.Attach(worker);
  LogCapture log;
  const auto broken = SquareJob(0.5f, false);
  const auto next = SquareJob(0.5f);
  worker.EnqueueTask(broken);
  worker.EnqueueTask(next);
  ASSERT_TRUE(outcomes.WaitForTotal(2));
  {
    std::lock_guard<std::mutex> lock(outcomes.mutex);
    EXPECT_EQ(outcomes.failed, 1);
    EXPECT_EQ(outcomes.cutted, 1);
    ASSERT_EQ(outcomes.order.size(), 2u);
    EXPECT_EQ(outcomes.order[0], broken);
    EXPECT_EQ(outcomes.order[1], next);
  }
  int errorLines = 0;
  for (const LogCapture::Entry& e : log.Entries()) {
    if (e.level != LogLevel::Error) continue;
    ++errorLines;
    EXPECT_EQ(e.text.rfind("Error occuered in cutting. ", 0), 0u) << e.text;
    EXPECT_GT(e.text.size(), std::string("Error occuered in cutting. ").size())
        << "the exception's text follows";
  }
  EXPECT_EQ(errorLines, 1);
}

// One job, one outcome: a receiver that throws after an earlier one has
// taken the job is logged, and the job is not reported a second time as failed.
TEST_F(CutWorkerTest, AThrowingReceiverIsLoggedAndTheJobKeepsItsOneOutcome) {
  constexpr int kJobs = 200;
  CutWorker worker(3);
  Outcomes outcomes;
  outcomes.Attach(worker);
  worker.OnCutted += [](std::shared_ptr<CutterInfo>) { throw std::runtime_error("receiver broke"); };
  worker.OnFailed += [](std::shared_ptr<CutterInfo>) { throw std::runtime_error("failure receiver broke"); };
  LogCapture log;
  for (int i = 0; i < kJobs; ++i)
    worker.EnqueueTask(SquareJob(i % 2 == 0 ? 0.5f : 5.0f));  // 5: the plane misses
  ASSERT_TRUE(outcomes.WaitForTotal(kJobs));
  worker.Stop();  // every receiver has returned once joined
  std::lock_guard<std::mutex> lock(outcomes.mutex);
  EXPECT_EQ(outcomes.cutted, kJobs / 2);
  EXPECT_EQ(outcomes.failed, kJobs / 2);
  EXPECT_EQ(log.Count("Error occuered in cutting. receiver broke"), kJobs / 2);
  EXPECT_EQ(log.Count("Error occuered in cutting. failure receiver broke"), kJobs / 2);
}

TEST_F(CutWorkerTest, ThreadCountsBeyondTheBoundAreRefusedWithNothingLeftRunning) {
  for (const int32_t count : {CutWorker::kMaxThreadCount + 1, 100000, INT32_MAX}) {
    SCOPED_TRACE(count);
    try {
      CutWorker worker(count);
      ADD_FAILURE() << "made";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("at most " + std::to_string(CutWorker::kMaxThreadCount)),
                std::string::npos)
          << e.what();
    }
  }
  CutWorker worker(2);
  EXPECT_THROW(worker.Initialize(CutWorker::kMaxThreadCount + 1), std::invalid_argument);
  EXPECT_EQ(worker.Threadpool().size(), 2u);  // the running set is kept
}

TEST_F(CutWorkerTest, ZeroThreadsKeepTasksQueuedAndStopDropsThemSilently) {
  CutWorker worker(0);
  Outcomes outcomes;
  outcomes.Attach(worker);
  EXPECT_TRUE(worker.Threadpool().empty());
  worker.EnqueueTask(SquareJob(0.5f));
  worker.EnqueueTask(SquareJob(0.5f));
  EXPECT_EQ(worker.PendingTaskCount(), 2u);
  worker.Stop();
  EXPECT_EQ(worker.PendingTaskCount(), 0u);
  worker.EnqueueTask(SquareJob(0.5f));  // after Stop: dropped
  EXPECT_EQ(worker.PendingTaskCount(), 0u);
  std::lock_guard<std::mutex> lock(outcomes.mutex);
  EXPECT_EQ(outcomes.cutted + outcomes.failed, 0);
}

TEST_F(CutWorkerTest, StoppingWithJobsInFlightJoinsEveryThread) {
  Outcomes outcomes;
  {
    CutWorker worker(3);
    outcomes.Attach(worker);
    for (int i = 0; i < 200; ++i) worker.EnqueueTask(SquareJob(0.5f));
  }  // the destructor stops and joins; later outcomes are dropped
  std::lock_guard<std::mutex> lock(outcomes.mutex);
  EXPECT_LE(outcomes.cutted, 200);
  EXPECT_EQ(outcomes.failed, 0);
}

TEST_F(CutWorkerTest, ArgumentsThatAreNotACutJobAreIgnored) {
  CutWorker worker(0);
  Outcomes outcomes;
  outcomes.Attach(worker);
  worker.CutProc(std::any(42));
  worker.CutProc(std::any());
  worker.CutProc(std::any(std::shared_ptr<CutterInfo>()));
  std::lock_guard<std::mutex> lock(outcomes.mutex);
  EXPECT_EQ(outcomes.cutted + outcomes.failed, 0);
}

std::string OsThreadName(std::thread& thread) {
  char name[64] = {};
  EXPECT_EQ(pthread_getname_np(thread.native_handle(), name, sizeof name), 0);
  return name;
}

TEST_F(CutWorkerTest, ThreadsAreNamedByIndexAndLongNamesAreTruncatedForTheSystem) {
  CutWorker worker(12);
  auto& pool = const_cast<std::vector<std::thread>&>(worker.Threadpool());
  ASSERT_EQ(pool.size(), 12u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(OsThreadName(pool[static_cast<size_t>(i)]), "Cutting thread" + std::to_string(i));
    EXPECT_EQ(worker.ThreadName(i), "Cutting thread" + std::to_string(i));
  }
  // Linux keeps 15 characters: "Cutting thread10" (16) is given as "Cutting thread1".
  EXPECT_EQ(OsThreadName(pool[10]), "Cutting thread1");
  EXPECT_EQ(worker.ThreadName(10), "Cutting thread10");
  EXPECT_EQ(worker.ThreadName(11), "Cutting thread11");
  EXPECT_THROW(worker.ThreadName(12), std::out_of_range);

  // A further set-up starts a new set from index 0 on the same queue.
  worker.Initialize(2);
  EXPECT_EQ(worker.Threadpool().size(), 2u);
  EXPECT_EQ(worker.ThreadName(1), "Cutting thread1");
  EXPECT_GE(CutWorker::ProcessorCount(), 1);
}

TEST(AutoResetEventTest, ASignalWithoutWaiterStaysPendingForOneWait) {
  AutoResetEvent event;
  event.Set();
  event.Set();   // signals do not add up
  event.Wait();  // returns at once: the signal was pending

  std::atomic<int> passed{0};
  std::thread waiter([&] {
    event.Wait();  // the pending signal was used up: blocks until the next Set
    passed = 1;
  });
  event.Set();
  waiter.join();
  EXPECT_EQ(passed.load(), 1);

  std::thread released([&] { event.Wait(); });
  event.Release();  // opens it for good
  released.join();
  event.Wait();
}

}  // namespace
}  // namespace Scindra
