// The step routine queue: the updater makes itself, drains both queues once
// a frame and keeps its routines across scene loads.
#include <string>
#include <vector>

#include "SlicingTestSupport.h"
#include "slicing/EnumeratorExecuteManager.h"
#include "slicing/EnumeratorExecuteUpdater.h"

namespace {

using namespace SlicingTesting;
using Scindra::Demo::EnumeratorExecuteManager;
using Scindra::Demo::EnumeratorExecuteUpdater;

// Needs three resumptions to finish, one log line for each. The name is taken by value because the
// suspended routine outlives the caller's argument; the log is a bare pointer and must outlive the
// routine. Creating a routine logs nothing until it is first run.
IEnumerator Record(std::vector<std::string>* log, std::string name) {
  log->push_back(name + " starts");
  co_yield nullptr;
  log->push_back(name + " resumes");
  co_yield nullptr;
  log->push_back(name + " ends");
}

class StepRoutineQueue : public SceneTest {
 protected:
  static int Updaters() {
    int count = 0;
    for (const Handle<EnumeratorExecuteUpdater>& u : Object::FindObjectsOfType<EnumeratorExecuteUpdater>()) {
      (void)u;
      ++count;
    }
    return count;
  }
  // A fixture member, so it still exists when TearDown resets the engine with routines perhaps
  // suspended.
  std::vector<std::string> log;
};

TEST_F(StepRoutineQueue, TheFirstPushMakesOneUpdaterAndRoutinesStartInPushOrder) {
  EXPECT_EQ(Updaters(), 0);
  EnumeratorExecuteManager::Push(Record(&log, "a"));
  EnumeratorExecuteManager::Push(Record(&log, "b"));
  EXPECT_EQ(Updaters(), 1);
  const Handle<GameObject> updater = GameObject::Find("Scindra.Demo.EnumeratorExecuteUpdater");
  ASSERT_TRUE(updater);
  EXPECT_FALSE(updater->transform()->parent());
  Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a starts", "b starts"}));
  // Two of these frames bring "resumes" and "ends"; the third is spare.
  Step(3);
  EXPECT_EQ(log.back(), "b ends");
  EXPECT_EQ(Updaters(), 1);
}

// Starts are drained before stops: the routine runs to its first yield and is then stopped, so
// "resumes" never comes. In the opposite order the stop would find nothing running and the routine
// would go on to its end.
TEST_F(StepRoutineQueue, ARoutineQueuedToStartAndToStopInOneFrameStartsAndStopsInOneDrain) {
  IEnumerator routine = Record(&log, "a");
  EnumeratorExecuteManager::Push(routine);
  EnumeratorExecuteManager::PushStop(routine);
  Step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a starts"}));
  // Stopping what does not run does nothing.
  EnumeratorExecuteManager::PushStop(Record(&log, "never"));
  Step();
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(StepRoutineQueue, RoutinesGoOnAcrossASceneLoad) {
  EnumeratorExecuteManager::Push(Record(&log, "a"));
  // Leaves the routine suspended at its first yield, so the load falls in the middle of its run.
  Step();
  Load("Chain.scene.json");
  Step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a starts", "a resumes", "a ends"}));
}

TEST_F(StepRoutineQueue, ASecondUpdaterRemovesItselfWithAWarning) {
  // This push makes the first updater, so the one added by hand below is the surplus one.
  EnumeratorExecuteManager::Push(Record(&log, "a"));
  LogCapture capture;
  const Handle<GameObject> second = GameObject::Create("Second");
  second->AddComponent<EnumeratorExecuteUpdater>();
  Step();
  EXPECT_EQ(Updaters(), 1);
  EXPECT_TRUE(second) << "its object stays";
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].level, LogLevel::Warning);
  // rfind with position 0 matches only at the start, so this checks the prefix and leaves the rest
  // of the message open.
  EXPECT_EQ(capture.Entries()[0].text.rfind(
                "This instance will be deleted. Because this class is singleton behaviour. ", 0),
            0u);
}

}  // namespace
