// The order of lifecycle callbacks and hook points within frames, and the
// handling of objects created or destroyed during a frame.
#include <functional>

#include "CoreTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/CreationBatch.h"

namespace {

using Lines = std::vector<std::string>;

// The journal without fixed steps, whose count depends on the frame.
Lines WithoutFixedSteps() {
  Lines lines;
  for (const std::string& line : Journal())
    if (line.find("FixedUpdate") == std::string::npos) lines.push_back(line);
  return lines;
}

// Records the hook points as the journal sees them.
struct PhaseProbe {
  // Owned by the probe, so the hooks last as long as the probe object does. A test must keep it in
  // scope while frames run.
  std::vector<ScopedHook> hooks;
  PhaseProbe() {
    for (FramePhase phase :
         {FramePhase::Input, FramePhase::PhysicsStep, FramePhase::Timers, FramePhase::ValueWatches,
          FramePhase::Render, FramePhase::SceneLoad, FramePhase::EndOfFrame}) {
      // The phase is captured by value, since the loop variable is gone by the time the hook runs.
      hooks.emplace_back(phase, "probe",
                         [phase] { Journal().push_back(std::string("hook.") + FramePhaseName(phase)); });
    }
  }
};

// A behaviour whose Update runs an action once.
class Actor : public Recorder {
 public:
  // Without an action this is a plain recorder that can also run the coroutine below.
  explicit Actor(std::string label, std::function<void(Actor&)> action = {})
      : Recorder(std::move(label)), action_(std::move(action)) {}
  void Update() override {
    // The journal line is written first, so everything the action causes appears after this
    // behaviour's own Update line.
    Recorder::Update();
    if (action_) {
      // The action is moved to a local and the member cleared before the call. It therefore cannot
      // run a second time, and the callable stays alive even if the action destroys this
      // behaviour. The explicit null is needed because a moved-from std::function has an
      // unspecified value.
      auto action = std::move(action_);
      action_ = nullptr;
      action(*this);
    }
  }
  // Never ends. The first note is written as soon as the coroutine starts, and each null yield
  // waits until the next frame.
  IEnumerator Tick() {
    for (;;) {
      Note("Routine");
      co_yield nullptr;
    }
  }

 private:
  std::function<void(Actor&)> action_;
};

TEST_F(EngineTest, FrameOrderTable) {
  PhaseProbe probe;
  auto go = GameObject::Create("a");
  auto actor = go->AddComponent<Actor>("A");
  actor->StartCoroutine(actor->Tick());
  Journal().clear();  // creation: Awake, OnEnable, Routine (first segment at once)

  // Frame 1 (t = 1/60 s) has no fixed step, frame 2 (t = 2/60 s) has one.
  struct Case {
    const char* name;
    Lines expected;
  };
  // With a fixed step of 0.02 s, the first frame reaches 0.0167 s and runs no step; the second
  // reaches 0.0333 s and runs one. The entries are consecutive frames of the same engine, so they
  // cannot be reordered or run alone.
  const Case frames[] = {
      {"first frame: Start, no fixed step yet",
       {"hook.Input", "A.Start", "A.Update", "A.Routine", "hook.Timers", "A.LateUpdate", "hook.ValueWatches",
        "hook.Render", "hook.SceneLoad", "hook.EndOfFrame"}},
      {"second frame: one fixed step before Update",
       {"hook.Input", "A.FixedUpdate", "hook.PhysicsStep", "A.Update", "A.Routine", "hook.Timers",
        "A.LateUpdate", "hook.ValueWatches", "hook.Render", "hook.SceneLoad", "hook.EndOfFrame"}},
  };
  for (const Case& c : frames) {
    Journal().clear();
    Frames();
    EXPECT_EQ(Journal(), c.expected) << c.name;
  }
}

TEST_F(EngineTest, HooksRunByOrderThenRegistration) {
  // Registered first but given the highest order value, so it must run last. The two hooks with -5
  // tie, and their registration order decides.
  ScopedHook late(
      FramePhase::Timers, "late", [] { Journal().push_back("late"); }, 10);
  ScopedHook first(
      FramePhase::Timers, "first", [] { Journal().push_back("first"); }, -5);
  ScopedHook second(
      FramePhase::Timers, "second", [] { Journal().push_back("second"); }, -5);
  // Render comes after Timers, so the removal shows only in the following frame: the first one
  // still lists "late".
  ScopedHook remover(FramePhase::Render, "remover", [&] { Engine::RemoveHook(late.id()); });
  Frames();
  EXPECT_EQ(Journal(), (Lines{"first", "second", "late"}));
  Journal().clear();
  Frames();
  EXPECT_EQ(Journal(), (Lines{"first", "second"}));
  EXPECT_THROW(Engine::AddHook(FramePhase::Render, "empty", nullptr), std::invalid_argument);
}

TEST_F(EngineTest, HookThatThrowsIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  ScopedHook bad(FramePhase::Timers, "bad", [] { throw std::runtime_error("boom"); });
  // Placed in a later phase than the failing hook, so its line proves that the frame went on.
  ScopedHook good(FramePhase::Render, "good", [] { Journal().push_back("render"); });
  Frames();
  EXPECT_EQ(Journal(), (Lines{"render"}));
  EXPECT_EQ(log.Count("Frame hook 'bad' (Timers) failed: boom"), 1);
}

TEST_F(EngineTest, HooksSurviveResetAndGetTheirResetCall) {
  // Both counters are declared before the hook that captures them by reference, so they outlive
  // it.
  int resets = 0;
  int runs = 0;
  FrameHook hook;
  hook.phase = FramePhase::Timers;
  hook.name = "module";
  hook.run = [&] { ++runs; };
  hook.reset = [&] { ++resets; };
  ScopedHook scoped(std::move(hook));
  // The hook stays registered through the reset, and its reset function is called once. The frame
  // afterwards still runs it.
  Engine::Reset();
  Frames();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(runs, 1);
}

TEST_F(EngineTest, BatchRunsEveryAwakeBeforeAnyStart) {
  {
    // Holds back the callbacks of everything created in this scope. They run when the batch object
    // is destroyed at the closing brace.
    CreationBatch batch;
    auto a = GameObject::Create("a");
    a->AddComponent<Recorder>("A");
    auto b = GameObject::Create("b");
    b->transform()->SetParent(a->transform());
    b->AddComponent<Recorder>("B");
    EXPECT_TRUE(Journal().empty()) << "no hook while the batch is open";
  }
  // The callbacks go object by object: A gets Awake and OnEnable before B gets its Awake. Start is
  // left to the next frame.
  EXPECT_EQ(Journal(), (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
  Journal().clear();
  Frames();
  EXPECT_EQ(Journal(), (Lines{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(EngineTest, CancelledBatchLeavesNothingAndRunsNoHook) {
  // Made before the batch, so cancelling must spare the object itself and remove only the
  // component added to it inside the batch.
  auto existing = GameObject::Create("existing");
  Handle<GameObject> made;
  Handle<Recorder> added;
  {
    CreationBatch batch;
    made = GameObject::Create("made");
    made->AddComponent<Recorder>("M");
    added = existing->AddComponent<Recorder>("E");
    batch.Cancel();
  }
  EXPECT_FALSE(made);
  EXPECT_FALSE(added);
  EXPECT_TRUE(existing);
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(GameObject::Find("made"));

  // A cancelled inner batch takes only its own objects; the outer one goes on.
  Handle<GameObject> outer, inner;
  {
    CreationBatch batch;
    outer = GameObject::Create("outer");
    outer->AddComponent<Recorder>("O");
    {
      CreationBatch nested;
      inner = GameObject::Create("inner");
      inner->AddComponent<Recorder>("I");
      // Affects only the nested scope. The callbacks of "O" still wait until the outer batch
      // closes.
      nested.Cancel();
    }
  }
  EXPECT_TRUE(outer);
  EXPECT_FALSE(inner);
  EXPECT_EQ(Journal(), (Lines{"O.Awake", "O.OnEnable"}));
}

TEST_F(EngineTest, ActivationAndEnablingCallbacks) {
  auto parent = GameObject::Create("parent");
  auto child = GameObject::Create("child");
  child->transform()->SetParent(parent->transform());
  child->SetActive(false);
  auto recorder = child->AddComponent<Recorder>("C");
  EXPECT_TRUE(Journal().empty()) << "an inactive object wakes only when activated";

  struct Step {
    std::function<void()> act;
    Lines expected;
  };
  // The steps build on each other and must stay in this order. OnEnable and OnDisable follow the
  // combined state, enabled and active in the hierarchy, so a change to one half while the other
  // is off calls nothing.
  const Step steps[] = {
      {[&] { child->SetActive(true); }, {"C.Awake", "C.OnEnable"}},
      {[&] { parent->SetActive(false); }, {"C.OnDisable"}},
      {[&] { recorder->SetEnabled(false); }, {}},  // already inactive: nothing changes
      {[&] { parent->SetActive(true); }, {}},      // still disabled
      {[&] { recorder->SetEnabled(true); }, {"C.OnEnable"}},
      {[&] { Frames(); }, {"C.Start", "C.Update", "C.LateUpdate"}},
      {[&] { recorder->SetEnabled(false); }, {"C.OnDisable"}},
      {[&] { Frames(); }, {}},
      {[&] {
         // Destroying is deferred, so a frame has to run before the callback appears. The recorder
         // is already disabled at this point, which is why OnDestroy comes without an OnDisable.
         Object::Destroy(parent);
         Frames();
       },
       {"C.OnDestroy"}},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    Journal().clear();
    steps[i].act();
    EXPECT_EQ(Journal(), steps[i].expected) << "step " << i;
  }
  EXPECT_FALSE(child);
}

TEST_F(EngineTest, DisabledAtFirstFrameStartsWhenEnabled) {
  auto go = GameObject::Create("a");
  auto r = go->AddComponent<Recorder>("A");
  // Awake and OnEnable have already run on creation, but Start has not.
  r->SetEnabled(false);
  // Start is put off, not lost, while the behaviour is disabled: it runs in the first frame after
  // enabling.
  Frames(2);
  Journal().clear();
  r->SetEnabled(true);
  Frames();
  EXPECT_EQ(WithoutFixedSteps(), (Lines{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(EngineTest, ObjectCreatedDuringUpdateStartsNextFrame) {
  auto go = GameObject::Create("spawner");
  // The new recorder wakes at once, inside the spawner's Update. It gets no LateUpdate in this
  // frame because its Start has not run yet.
  go->AddComponent<Actor>("S", [](Actor&) { GameObject::Create("new")->AddComponent<Recorder>("N"); });
  Frames();
  EXPECT_EQ(Journal(),
            (Lines{"S.Awake", "S.OnEnable", "S.Start", "S.Update", "N.Awake", "N.OnEnable", "S.LateUpdate"}));
  Journal().clear();
  Frames();
  // The start of "N" comes ahead of the whole Update walk, so it precedes even the Update of the
  // older spawner.
  EXPECT_EQ(WithoutFixedSteps(), (Lines{"N.Start", "S.Update", "N.Update", "S.LateUpdate", "N.LateUpdate"}));
}

TEST_F(EngineTest, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
  auto victim = GameObject::Create("victim");
  auto victimRecorder = victim->AddComponent<Recorder>("V");
  auto killer = GameObject::Create("killer");
  bool validRightAfter = false;
  killer->AddComponent<Actor>("K", [&](Actor&) {
    Object::Destroy(victim);
    // Read straight after the request, still inside the same Update, to show that the handle stays
    // valid until the deferred destruction.
    validRightAfter = victim.IsValid();
  });
  // This hook and the next one enclose the moment of destruction: the victim is still there at
  // Render and gone at SceneLoad.
  ScopedHook render(FramePhase::Render, "render",
                    [&] { Journal().push_back(victim ? "render:alive" : "render:gone"); });
  ScopedHook load(FramePhase::SceneLoad, "load",
                  [&] { Journal().push_back(victim ? "load:alive" : "load:gone"); });
  Frames();  // the first frame: Start of both, then K destroys V in its Update
  EXPECT_TRUE(validRightAfter);
  const Lines& j = Journal();
  // Gives the position of a line in the journal, so the checks can compare the order of a few
  // lines without listing the whole frame.
  auto at = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
  EXPECT_LT(at("V.LateUpdate"), at("render:alive"));
  EXPECT_LT(at("render:alive"), at("V.OnDisable"));
  EXPECT_LT(at("V.OnDisable"), at("V.OnDestroy"));
  EXPECT_LT(at("V.OnDestroy"), at("load:gone"));
  EXPECT_FALSE(victim);
  EXPECT_FALSE(victimRecorder);
}

TEST_F(EngineTest, ChangesToLaterBehavioursDuringTheUpdateWalk) {
  struct Case {
    const char* name;
    std::function<void(Handle<Recorder>)> act;  // done by the first behaviour to the second
    bool secondUpdates;
  };
  const Case cases[] = {
      {"deferred destroy: still updates this frame",
       [](Handle<Recorder> b) { Object::Destroy(b->gameObject()); }, true},
      {"immediate destroy", [](Handle<Recorder> b) { Object::DestroyImmediate(b->gameObject()); }, false},
      {"object deactivated", [](Handle<Recorder> b) { b->gameObject()->SetActive(false); }, false},
      {"behaviour disabled", [](Handle<Recorder> b) { b->SetEnabled(false); }, false},
      {"component destroyed at once", [](Handle<Recorder> b) { Object::DestroyImmediate(b); }, false},
  };
  for (const Case& c : cases) {
    // Each case needs a world with just its own two behaviours.
    Engine::Reset();
    Handle<Recorder> second;
    // Created before the second object so that it comes earlier in the Update walk. The lambda
    // captures the handle by reference because it is filled only on the next line, before any
    // frame runs.
    GameObject::Create("first")->AddComponent<Actor>("A", [&](Actor&) { c.act(second); });
    second = GameObject::Create("second")->AddComponent<Recorder>("B");
    Frames();  // Start and the first Update of both, with the action
    const bool updated = std::find(Journal().begin(), Journal().end(), "B.Update") != Journal().end();
    EXPECT_EQ(updated, c.secondUpdates) << c.name;
    Journal().clear();
  }
}

TEST_F(EngineTest, DestroyRequestedInOnDestroyHappensInTheSamePass) {
  // Each destroyed object asks for the destruction of the next one from within its own OnDestroy.
  // The last link has a null handle, which ends the chain.
  struct Chain : Script {
    Handle<GameObject> next;
    void OnDestroy() override {
      Journal().push_back(gameObject()->name() + ".OnDestroy");
      Destroy(next);
    }
  };
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  auto c = GameObject::Create("c");
  a->AddComponent<Chain>()->next = b;
  b->AddComponent<Chain>()->next = c;
  c->AddComponent<Chain>();
  // Only the first object is requested here. A single frame must still remove all three, since
  // requests made during the pass are handled in that pass.
  Object::Destroy(a);
  Frames();
  EXPECT_EQ(Journal(), (Lines{"a.OnDestroy", "b.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(a || b || c);
}

TEST_F(EngineTest, DelayedDestroyCountsGameSeconds) {
  auto go = GameObject::Create("timed");
  Object::Destroy(go, 1.0f);
  Frames(59);
  EXPECT_TRUE(go) << "after 59/60 s";
  Frames(1);
  EXPECT_FALSE(go) << "after 60/60 s";
}

TEST_F(EngineTest, ExceptionInACallbackIsLoggedAndOthersStillRun) {
  struct Thrower : Script {
    void Update() override { throw std::runtime_error("bad update"); }
  };
  LogCapture log;
  // Created first, so its exception is thrown before the recorder's Update is due.
  auto a = GameObject::Create("a");
  a->AddComponent<Thrower>();
  auto b = GameObject::Create("b");
  b->AddComponent<Recorder>("B");
  Frames();
  EXPECT_NE(std::find(Journal().begin(), Journal().end(), "B.Update"), Journal().end());
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].text.find("Exception in Update of a ("), std::string::npos);
  EXPECT_NE(log.Entries()[0].text.find("bad update"), std::string::npos);
}

TEST_F(EngineTest, PauseReachesAwokenBehavioursOfActiveObjects) {
  auto a = GameObject::Create("a");
  a->AddComponent<Recorder>("A");
  auto b = GameObject::Create("b");
  b->AddComponent<Recorder>("B");
  // It has already woken but is inactive now, so it must receive neither call.
  b->SetActive(false);
  Journal().clear();
  Application::SetPaused(true);
  Application::SetPaused(true);  // no change, no call
  Application::SetPaused(false);
  EXPECT_EQ(Journal(), (Lines{"A.Pause", "A.Resume"}));
}

TEST_F(EngineTest, FixedStepsPerFrame) {
  struct Counter : Script {
    int steps = 0;
    float seenDelta = 0;
    void FixedUpdate() override {
      ++steps;
      // Inside a fixed step, deltaTime reports the step length and not the length of the frame.
      seenDelta = Time::deltaTime();
    }
  };
  auto c = GameObject::Create("c")->AddComponent<Counter>();
  Frames(60);  // one second of 1/60 s frames
  // 60 frames of 1/60 s make 1 s, and 1 / 0.02 = 50 steps.
  EXPECT_EQ(c->steps, 50);
  EXPECT_FLOAT_EQ(c->seenDelta, 0.02f);
  c->steps = 0;
  Frames(1, 5.0f);  // a stall: the game clock takes at most 1/3 s
  // The 5 s are cut to 0.333 s, and 0.333 / 0.02 = 16.7, so 16 whole steps fit.
  EXPECT_EQ(c->steps, 16);
  EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6f);
  EXPECT_THROW(Engine::Frame(-1.0f), std::invalid_argument);
  EXPECT_THROW(Engine::Frame(std::nanf("")), std::invalid_argument);
}

}  // namespace
