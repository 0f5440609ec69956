// Step routines: delays, nesting, stopping, and the end of a routine with its
// host.
#include "CoreTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// Supplies the routines that the tests start, each leaving lines in the shared Journal, often with
// the frame number in which it got that far. A test starts routines on the host, advances the
// engine in steps of 1/60 s and compares the journal with the expected lines, so both order and
// timing are checked. The journal is emptied by the base fixture's SetUp and, within a test,
// wherever earlier lines would blur the next check. Starting a routine runs it up to its first
// co_yield at once; the rest happens inside frames.
class Host : public Script {
 public:
  IEnumerator Delayed(float seconds) {
    Journal().push_back("begin@" + std::to_string(Time::frameCount()));
    co_yield WaitForSeconds(seconds);
    Journal().push_back("end@" + std::to_string(Time::frameCount()));
  }
  IEnumerator Realtime(float seconds) {
    co_yield WaitForSecondsRealtime(seconds);
    Journal().push_back("real@" + std::to_string(Time::frameCount()));
  }
  // Yields once, so its second line comes a frame after its first. Outer waits on it by yielding
  // the routine itself, without starting it separately.
  IEnumerator Inner() {
    Journal().push_back("inner.a");
    co_yield nullptr;
    Journal().push_back("inner.b");
  }
  IEnumerator Outer() {
    Journal().push_back("outer.a");
    co_yield Inner();
    Journal().push_back("outer.b@" + std::to_string(Time::frameCount()));
  }
  // The name is taken by value so that the coroutine frame owns it; a reference to the caller's
  // temporary string would dangle after the first suspension.
  IEnumerator Forever(std::string name) {
    struct Witness {  // a local that must be destroyed when the routine ends
      std::string n;
      ~Witness() { Journal().push_back(n + ".unwound"); }
    } witness{name};
    for (;;) {
      Journal().push_back(name);
      co_yield nullptr;
    }
  }
  // The flag is held by reference across frames, so the caller's variable must outlive the
  // routine.
  IEnumerator Until(const bool& flag) {
    co_yield WaitUntil([&flag] { return flag; });
    Journal().push_back("until@" + std::to_string(Time::frameCount()));
    co_yield WaitWhile([&flag] { return flag; });
    Journal().push_back("while@" + std::to_string(Time::frameCount()));
  }
  // The yield comes first so that the exception is thrown during a frame and not inside
  // StartCoroutine.
  IEnumerator Failing() {
    co_yield nullptr;
    throw std::runtime_error("routine broke");
  }
  IEnumerator WaitFor(Coroutine other) {
    co_yield other;
    Journal().push_back("waited@" + std::to_string(Time::frameCount()));
  }
};

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    object = GameObject::Create("host");
    host = object->AddComponent<Host>();
  }

 public:
  // Public because the table in RoutineEndsWithItsHost reaches these through a RoutineTest&, and
  // C++ denies a derived test class protected access through a base reference.
  Handle<GameObject> object;
  Handle<Host> host;
};

TEST_F(RoutineTest, DelayInGameSeconds) {
  Frames();  // frame 1, t = 1/60
  host->StartCoroutine(host->Delayed(0.5f));
  Frames(40);
  // Started at t = 1/60: due at 31/60 s, which frame 31 reaches.
  EXPECT_EQ(Journal(), (Lines{"begin@1", "end@31"}));
}

// With a time scale of 0 the game clock stands still, so Delayed begins but does not end. The
// realtime wait of 0.1 s ends in frame 6, since 6/60 = 0.1: real time here advances by the step
// given to Frame.
TEST_F(RoutineTest, RealtimeDelayIgnoresTimeScale) {
  Time::SetTimeScale(0.0f);
  host->StartCoroutine(host->Realtime(0.1f));
  host->StartCoroutine(host->Delayed(0.1f));
  Frames(10);
  EXPECT_EQ(Journal(), (Lines{"begin@0", "real@6"}));
}

// The flag is raised after frame 3, so frame 4 is the first to see it; it drops after frame 5, so
// the second wait ends in frame 6.
TEST_F(RoutineTest, WaitUntilAndWaitWhile) {
  bool flag = false;
  host->StartCoroutine(host->Until(flag));
  Frames(3);
  flag = true;
  Frames(2);
  flag = false;
  Frames(2);
  EXPECT_EQ(Journal(), (Lines{"until@4", "while@6"}));
}

TEST_F(RoutineTest, NestedRoutineResumesItsParentWhenItEnds) {
  host->StartCoroutine(host->Outer());
  EXPECT_EQ(Journal(), (Lines{"outer.a", "inner.a"})) << "both start at once";
  Frames(3);
  // The parent goes on in the same frame in which the inner routine ends, so nesting costs no
  // extra frame.
  EXPECT_EQ(Journal(), (Lines{"outer.a", "inner.a", "inner.b", "outer.b@1"}));
}

TEST_F(RoutineTest, WaitingForAnotherStartedRoutine) {
  Coroutine delayed = host->StartCoroutine(host->Delayed(0.1f));
  host->StartCoroutine(host->WaitFor(delayed));
  Frames(10);
  // The wait sees the other routine ended in the step after it ended.
  EXPECT_EQ(Journal(), (Lines{"begin@0", "end@6", "waited@6"}));
  EXPECT_FALSE(delayed.IsRunning());
}

TEST_F(RoutineTest, StopByHandleByRoutineAndAll) {
  Coroutine a = host->StartCoroutine(host->Forever("a"));
  // Kept in a variable because the routine itself serves as the key for stopping it. Copies share
  // one routine, so bRoutine also reports done afterwards.
  IEnumerator bRoutine = host->Forever("b");
  host->StartCoroutine(bRoutine);
  host->StartCoroutine(host->Forever("c"));
  Frames();
  Journal().clear();
  host->StopCoroutine(a);
  host->StopCoroutine(bRoutine);
  // Both locals are destroyed inside the StopCoroutine calls; no frame has run in between.
  EXPECT_EQ(Journal(), (Lines{"a.unwound", "b.unwound"}));
  EXPECT_FALSE(a.IsRunning());
  EXPECT_TRUE(bRoutine.IsDone());
  Journal().clear();
  Frames();
  EXPECT_EQ(Journal(), (Lines{"c"}));
  Journal().clear();
  host->StopAllCoroutines();
  Frames();
  EXPECT_EQ(Journal(), (Lines{"c.unwound"}));
}

TEST_F(RoutineTest, RoutineEndsWithItsHost) {
  struct Case {
    const char* name;
    std::function<void(RoutineTest&)> end;
    bool ends;
  };
  const Case cases[] = {
      {"host destroyed", [](RoutineTest& t) { Object::Destroy(t.host); }, true},
      {"object destroyed", [](RoutineTest& t) { Object::DestroyImmediate(t.object); }, true},
      {"object deactivated", [](RoutineTest& t) { t.object->SetActive(false); }, true},
      {"host disabled", [](RoutineTest& t) { t.host->SetEnabled(false); }, false},
  };
  // Each case ends the world it works on, so every pass resets the engine and builds a new host.
  for (const Case& c : cases) {
    Engine::Reset();
    Journal().clear();
    object = GameObject::Create("host");
    host = object->AddComponent<Host>();
    Coroutine routine = host->StartCoroutine(host->Forever("r"));
    Frames();
    c.end(*this);
    // Object::Destroy takes effect at the end of the frame, so the result can be judged only after
    // running some.
    Frames(2);
    EXPECT_EQ(routine.IsRunning(), !c.ends) << c.name;
    const bool unwound = std::find(Journal().begin(), Journal().end(), "r.unwound") != Journal().end();
    EXPECT_EQ(unwound, c.ends) << c.name;
  }
}

TEST_F(RoutineTest, RefusedStartsAndFailingRoutines) {
  LogCapture log;
  IEnumerator once = host->Forever("x");
  EXPECT_TRUE(host->StartCoroutine(once));
  EXPECT_THROW(host->StartCoroutine(once), std::logic_error) << "already started";
  EXPECT_THROW(host->StartCoroutine(IEnumerator()), std::invalid_argument) << "empty";
  // The two refusals above are reported by exception alone. Starting on an inactive host is the
  // opposite case: it returns an empty Coroutine and logs one entry.
  EXPECT_TRUE(log.Entries().empty());
  object->SetActive(false);
  EXPECT_FALSE(host->StartCoroutine(host->Forever("y"))) << "inactive host: declined";
  object->SetActive(true);
  EXPECT_EQ(log.Entries().size(), 1u);

  log.Clear();
  Coroutine failing = host->StartCoroutine(host->Failing());
  // The exception must not escape from Frame; it ends the routine and becomes a single log entry.
  Frames(2);
  EXPECT_FALSE(failing.IsRunning());
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].text.find("routine broke"), std::string::npos);
}

TEST_F(RoutineTest, RoutineThatDestroysItsHostMidStep) {
  struct Killer : Script {
    IEnumerator Run() {
      co_yield nullptr;
      // From here on the routine touches no member, only the global Journal. Its frame lasts until
      // the next co_yield, after which it is not resumed.
      DestroyImmediate(gameObject());
      Journal().push_back("after destroy");  // the frame is still alive here
      co_yield nullptr;
      Journal().push_back("never");
    }
  };
  auto killer = GameObject::Create("k")->AddComponent<Killer>();
  killer->StartCoroutine(killer->Run());
  Frames(3);
  EXPECT_EQ(Journal(), (Lines{"after destroy"}));
}

}  // namespace
