// The cutter component: plane conversion, requests, completion order, failures.
#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "CutterTestSupport.h"
#include "cutting/cutter/Cutter.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/mesh/Skinning.h"
#include "examples/cutting/CutOnKey.h"
#include "examples/cutting/CutterDemoScene.h"

namespace Scindra {
namespace {

using CutterTesting::StepUntil;

// Positive on the side the normal points into. The size grows with the length of the normal, so
// callers use the sign alone.
float SideOf(const Vector3& point, const Vector3& planePoint, const Vector3& normal) {
  return Vector3::Dot(point - planePoint, normal);
}

// For every vertex of the source, the side of the world plane must be the
// side of the converted plane in mesh space (GetSide) - the plane chosen away
// from the vertices so that no vertex is borderline.
void ExpectSidesAgree(const std::vector<Vector3>& meshSpace, const std::vector<Vector3>& world,
                      const CutterPlane& local, const Vector3& position, const Vector3& normal) {
  // Both lists must hold the same vertices in the same order, since they are compared index by
  // index.
  ASSERT_EQ(meshSpace.size(), world.size());
  int left = 0;
  for (size_t i = 0; i < world.size(); ++i) {
    const bool worldSide = SideOf(world[i], position, normal) > 0;
    left += worldSide ? 1 : 0;
    ASSERT_EQ(local.GetSide(meshSpace[i]), worldSide) << "vertex " << i;
  }
  // There must be vertices on both sides. With the plane outside the mesh, all sides would agree
  // even for a badly converted plane.
  EXPECT_GT(left, 0);
  EXPECT_LT(left, static_cast<int>(world.size()));
  EXPECT_NEAR(local.Normal().magnitude(), 1.0f, 1e-5f);
}

using CutterPlaneConversion = FreshEngineTest;

TEST_F(CutterPlaneConversion, StaticTargetScaledAndRotated) {
  const Handle<GameObject> parent = GameObject::Create("Parent");
  // The uneven scale on the parent, with a rotated and unevenly scaled child, produces shear. A
  // normal then no longer transforms like a direction but needs the inverse transpose, and a
  // conversion that only rotates and scales it would put vertices on the wrong side.
  parent->transform()->SetLocalScale(Vector3(1.5f, 0.5f, 2.0f));
  const Handle<GameObject> box = CutterTesting::MakeBoxObject("Box", Vector3(1, 2, 3));
  box->transform()->SetParent(parent->transform(), false);
  box->transform()->SetLocalPosition(Vector3(3, -1, 2));
  box->transform()->SetLocalRotation(Quaternion::Euler(30, 45, 10));
  box->transform()->SetLocalScale(Vector3(2, 3, 0.5f));
  // The target component is on the parent while the mesh is on the child, so the conversion has to
  // go through the mesh's transform and not the target's own.
  const Handle<CutterTarget> target = parent->AddComponent<CutterTarget>();
  target->SetMesh(box->transform());

  const std::vector<Vector3> local = box->GetComponent<MeshFilter>()->sharedMesh()->vertices();
  std::vector<Vector3> world;
  for (const Vector3& v : local) world.push_back(box->transform()->TransformPoint(v));
  // Starts from a known point in mesh space, so the converted plane must come back to (0.1, 0.2,
  // -0.1).
  const Vector3 position = box->transform()->TransformPoint(Vector3(0.1f, 0.2f, -0.1f));
  const Vector3 normal = Vector3(1, 2, -0.5f).normalized();

  const CutterPlane plane = Cutter::ToMeshSpace(*target, position, normal);
  ExpectSidesAgree(local, world, plane, position, normal);
  CutterTesting::ExpectNear(plane.Position(), Vector3(0.1f, 0.2f, -0.1f), 1e-4f);

  // Any length of the normal gives the same local plane.
  const CutterPlane long10 = Cutter::ToMeshSpace(*target, position, normal * 10.0f);
  CutterTesting::ExpectNear(long10.Normal(), plane.Normal(), 1e-6f);
  CutterTesting::ExpectNear(long10.Position(), plane.Position(), 1e-6f);
}

TEST_F(CutterPlaneConversion, SkinnedTargetIncludesTheWorldScale) {
  CutterDemoSceneDef def;
  // An uneven scale, so leaving it out of the conversion would tilt the plane as well as move it.
  def.scale = Vector3(2, 1.5f, 3);
  def.position = Vector3(1, 2, 3);
  const CutterDemoScene scene = BuildDemoRope(def, "Rope");
  scene.rope->transform()->SetRotation(Quaternion::Euler(0, 0, 20));

  ::Mesh baked;
  // BakeMesh gives the vertices in the space the plane must be converted to, while the list built
  // below holds the same vertices in world space. Both come from one mesh and one pose, so index i
  // is the same vertex in each.
  scene.renderer->BakeMesh(baked);  // the snapshot's frame
  std::vector<Matrix4x4> bones;
  for (const Handle<Transform>& b : scene.bones) bones.push_back(b->localToWorldMatrix());
  const std::vector<Vector3> world =
      Skinning::Bake(*scene.renderer->sharedMesh(), bones, Matrix4x4::identity()).vertices;

  // Taken from a vertex in the middle of the list so the plane goes through the rope, then moved
  // by 0.013 so that this vertex is not on the plane.
  const Vector3 position = world[world.size() / 2] + Vector3(0.013f, 0.0f, 0.0f);
  for (const Vector3& normal : {Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0.3f, -1, 0.2f)}) {
    const CutterPlane plane = Cutter::ToMeshSpace(*scene.target, position, normal);
    // The plane is made from the normal as given, but the world side is measured with the unit
    // normal; the sign is the same either way.
    ExpectSidesAgree(baked.vertices(), world, plane, position, normal.normalized());
    const CutterPlane long10 = Cutter::ToMeshSpace(*scene.target, position, normal * 10.0f);
    CutterTesting::ExpectNear(long10.Normal(), plane.Normal(), 1e-6f);
  }
}

// Records the order of everything a cut reports.
struct Journal {
  // One line per report, in order of arrival. Comparing the whole list checks order, count and
  // contents in one step.
  std::vector<std::string> events;
};

// Each test starts with a plain box as target and a running cutter with two workers. Outcomes are
// written to the journal by Recorder or by a test's own receivers, so an empty journal means that
// nothing was reported.
class CutterRequests : public FreshEngineTest {
 protected:
  // A static box on its own object, and a started cutter.
  void SetUp() override {
    FreshEngineTest::SetUp();
    box = CutterTesting::MakeBoxObject("Box");
    target = box->AddComponent<CutterTarget>();
    target->SetMesh(box->transform());
    cutter = GameObject::Create("Cutter")->AddComponent<Cutter>();
    // Has to come before the first frame, where Start creates the workers from it.
    cutter->SetWorkerThreadCount(2);
    Engine::Frame(CutterTesting::kFrame);  // Start: Initialize
  }

  // Makes a callback that writes a line such as "callback A ok 2 data": name, outcome, number of
  // pieces, user data. The name is copied, but the success pointer is kept as it is, so the
  // variable behind it must live until the outcome has arrived.
  CutterCallback Recorder(const std::string& name, bool* success = nullptr) {
    return [this, name, success](bool ok, const std::vector<Handle<GameObject>>& pieces, const CutterPlane&,
                                 const std::any& userdata) {
      if (success != nullptr) *success = ok;
      // The user data must hold a std::string, even an empty one; any_cast throws bad_any_cast for
      // another type or for no value.
      journal.events.push_back("callback " + name + (ok ? " ok " : " failed ") +
                               std::to_string(pieces.size()) + " " + std::any_cast<std::string>(userdata));
    };
  }

  Handle<GameObject> box;
  Handle<CutterTarget> target;
  Handle<Cutter> cutter;
  Journal journal;
};

TEST_F(CutterRequests, SuccessNotifiesTargetThenRemovesItThenCutterThenCallback) {
  // The scale written into the line shows when the receiver ran: the target's receiver still sees
  // the box at 1, the cutter's sees it shrunk to 0. std::to_string prints six decimals, hence
  // "1.000000" in the expected list.
  target->OnCutted += [&](Handle<CutterTarget>, const std::vector<Handle<GameObject>>& pieces) {
    journal.events.push_back("target " + std::to_string(pieces.size()) + " scale " +
                             std::to_string(box->transform()->localScale().x));
  };
  cutter->OnCutted += [&](const std::vector<Handle<GameObject>>& pieces, const CutterPlane& plane) {
    journal.events.push_back("cutter " + std::to_string(pieces.size()) + " scale " +
                             std::to_string(box->transform()->localScale().x));
    // The request below uses the normal (3, 0, 0), so this also shows that receivers get it
    // normalized.
    CutterTesting::ExpectNear(plane.Normal(), Vector3(1, 0, 0), 1e-6f);
  };
  cutter->OnFailed += [&](Handle<GameObject>) { journal.events.push_back("failed"); };
  ASSERT_TRUE(cutter->Cut(target, Vector3(0.1f, 0, 0), Vector3(3, 0, 0), Recorder("A"), std::string("data")));
  EXPECT_TRUE(journal.events.empty()) << "the outcome arrives in a later frame";

  ASSERT_TRUE(StepUntil([&] { return !journal.events.empty(); })) << "the cut never completed";
  EXPECT_EQ(journal.events, (std::vector<std::string>{"target 2 scale 1.000000", "cutter 2 scale 0.000000",
                                                      "callback A ok 2 data"}));
  // Removed one second after the cut, not before.
  EXPECT_TRUE(box);
  // Taken in the frame that delivered the outcome, so the one second of delay is measured from
  // there. The small allowance below covers float rounding of the time.
  const float cutTime = Time::time();
  ASSERT_TRUE(StepUntil([&] { return !box.IsValid(); }, 5.0));
  EXPECT_GE(Time::time() - cutTime, 1.0f - 1e-3f);
}

TEST_F(CutterRequests, ATargetDestroyedByItsOwnReceiverStillGivesTheCutterAndCallbackTheirTurn) {
  target->OnCutted += [&](Handle<CutterTarget> t, const std::vector<Handle<GameObject>>&) {
    // Destroys the target in the middle of its own notification. The steps after it, shrinking the
    // target and notifying the cutter and the callback, have to cope with a target that no longer
    // exists.
    Object::DestroyImmediate(t->gameObject());
  };
  int cutterCalls = 0;
  cutter->OnCutted += [&](const std::vector<Handle<GameObject>>&, const CutterPlane&) { ++cutterCalls; };
  LogCapture log;
  ASSERT_TRUE(cutter->Cut(target, Vector3::zero(), Vector3(1, 0, 0), Recorder("self"), std::string("s")));
  ASSERT_TRUE(StepUntil([&] { return !journal.events.empty(); }));
  EXPECT_EQ(cutterCalls, 1);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"callback self ok 2 s"}));
  // The missing target is a normal course of events here, so it must not leave an error line
  // either.
  for (const LogCapture::Entry& e : log.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

// On failure the callback comes first and OnFailed second, the reverse of success, where the
// cutter's event precedes the callback.
TEST_F(CutterRequests, FailureCallsTheCallbackThenOnFailedAndBuildsNothing) {
  cutter->OnCutted +=
      [&](const std::vector<Handle<GameObject>>&, const CutterPlane&) { journal.events.push_back("cutter"); };
  cutter->OnFailed += [&](Handle<GameObject> object) {
    // The event hands over the target's object, not the cutter's.
    journal.events.push_back(std::string("failed ") + (object == box ? "box" : "other"));
  };
  // Starts as true so that the final false can only come from the callback.
  bool success = true;
  ASSERT_TRUE(
      cutter->Cut(target, Vector3(5, 0, 0), Vector3(1, 0, 0), Recorder("miss", &success), std::string("u")));
  ASSERT_TRUE(StepUntil([&] { return !journal.events.empty(); }));
  EXPECT_EQ(journal.events, (std::vector<std::string>{"callback miss failed 0 u", "failed box"}));
  EXPECT_FALSE(success);
  // No container may be left behind: index 0 would be the first one built.
  EXPECT_FALSE(GameObject::Find("[Cutterd]Box0"));
  EXPECT_EQ(box->transform()->localScale(), Vector3::one()) << "a failed cut leaves the target alone";
}

TEST_F(CutterRequests, TwoRequestsForOneTargetAreCutFromTheirOwnSnapshots) {
  // Otherwise the first completed cut would shrink the box to zero while the second request is
  // still being served.
  cutter->SetAutoDestroyTarget(false);
  // Per request (user data 1 or 2): the x range its two pieces cover in the world.
  std::map<int, std::pair<float, float>> spans;
  // Stores its result under the number given as user data, because with two workers the jobs may
  // finish in either order.
  auto callback = [&](bool ok, const std::vector<Handle<GameObject>>& pieces, const CutterPlane&,
                      const std::any& u) {
    ASSERT_TRUE(ok);
    ASSERT_EQ(pieces.size(), 2u);
    // Starts inverted, so the first piece sets both ends and the second can only widen the span.
    std::pair<float, float> span{1e9f, -1e9f};
    for (const Handle<GameObject>& p : pieces) {
      const Bounds b = p->GetComponent<MeshRenderer>()->bounds();
      span.first = std::min(span.first, b.min().x);
      span.second = std::max(span.second, b.max().x);
    }
    spans[std::any_cast<int>(u)] = span;
  };
  ASSERT_TRUE(cutter->Cut(target, Vector3(-0.25f, 0, 0), Vector3(1, 0, 0), callback, 1));
  // The target changes before the first job is back: the second request sees
  // the new mesh, the first keeps the one of its own request.
  box->GetComponent<MeshFilter>()->SetMesh(ProceduralMesh::Box(Vector3(2, 2, 2)));
  ASSERT_TRUE(cutter->Cut(target, Vector3(0.25f, 0, 0), Vector3(1, 0, 0), callback, 2));
  ASSERT_TRUE(StepUntil([&] { return spans.size() == 2; }));
  EXPECT_NEAR(spans[1].first, -0.5f, 1e-4f);
  EXPECT_NEAR(spans[1].second, 0.5f, 1e-4f);
  EXPECT_NEAR(spans[2].first, -1.0f, 1e-4f);
  EXPECT_NEAR(spans[2].second, 1.0f, 1e-4f);
  EXPECT_EQ(box->transform()->localScale(), Vector3::one())
      << "AutoDestroyTarget false keeps the target whole";
  EXPECT_TRUE(box);
}

TEST_F(CutterRequests, ATargetDestroyedBeforeCompletionIsDroppedSilently) {
  // Counts both kinds of outcome, as neither success nor failure may be reported for a target that
  // is gone.
  int reports = 0;
  cutter->OnCutted += [&](const std::vector<Handle<GameObject>>&, const CutterPlane&) { ++reports; };
  cutter->OnFailed += [&](Handle<GameObject>) { ++reports; };
  LogCapture log;
  ASSERT_TRUE(cutter->Cut(target, Vector3(0, 0, 0), Vector3(1, 0, 0), Recorder("gone"), std::string()));
  // Destroyed before any frame runs, so the outcome cannot have been delivered yet, whatever the
  // worker has done by then.
  Object::DestroyImmediate(box);
  // Wait until the worker has handed the job back and a frame has consumed it.
  ASSERT_TRUE(StepUntil([&] { return cutter->Worker()->PendingTaskCount() == 0; }));
  // An empty queue only tells that a worker has taken the job. The further frames give it time to
  // finish and to have its result picked up and dropped.
  for (int i = 0; i < 30; ++i) Engine::Frame(CutterTesting::kFrame);
  EXPECT_EQ(reports, 0);
  EXPECT_TRUE(journal.events.empty());
  EXPECT_FALSE(GameObject::Find("[Cutterd]Box0"));
  for (const LogCapture::Entry& e : log.Entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

TEST_F(CutterRequests, ASnapshotTheCutRejectsIsOneFailedCut) {
  // A mesh without normals: the snapshot is taken, the cut raises on the worker.
  auto mesh = ProceduralMesh::Box();
  mesh->SetNormals({});
  box->GetComponent<MeshFilter>()->SetMesh(mesh);
  LogCapture log;
  int failed = 0;
  cutter->OnFailed += [&](Handle<GameObject>) { ++failed; };
  // The request is accepted, since the bad mesh is noticed only when a worker cuts it; the error
  // then arrives as an ordinary failed outcome.
  ASSERT_TRUE(cutter->Cut(target, Vector3(0, 0, 0), Vector3(1, 0, 0), Recorder("broken"), std::string("b")));
  ASSERT_TRUE(StepUntil([&] { return failed > 0; }));
  // A few more frames, so that a second report of the same job would be counted.
  for (int i = 0; i < 5; ++i) Engine::Frame(CutterTesting::kFrame);
  EXPECT_EQ(failed, 1);
  ASSERT_EQ(journal.events.size(), 1u);
  EXPECT_EQ(journal.events[0].rfind("callback broken failed", 0), 0u);
  int errors = 0;
  for (const LogCapture::Entry& e : log.Entries()) {
    if (e.level == LogLevel::Error) {
      ++errors;
      // A match at position 0 means the line begins with this text; the exception's message
      // follows it.
      EXPECT_EQ(e.text.rfind("Error occuered in cutting. ", 0), 0u) << e.text;
    }
  }
  EXPECT_EQ(errors, 1);
}

TEST_F(CutterRequests, RequestsThatCannotBeTakenEndAtOnceWithAnErrorNamingTheObject) {
  // Five ways to have an unusable target: no mesh set, a transform without a mesh, a skeleton with
  // a destroyed bone, a skinned mesh without a root bone, and, in the table below, an empty
  // handle.
  const Handle<CutterTarget> noMesh = GameObject::Create("NoMesh")->AddComponent<CutterTarget>();
  const Handle<GameObject> plain = GameObject::Create("Plain");
  const Handle<CutterTarget> noHolder = plain->AddComponent<CutterTarget>();
  noHolder->SetMesh(plain->transform());
  const CutterDemoScene rope = BuildDemoRope(CutterDemoSceneDef(), "BrokenRope");
  Object::DestroyImmediate(rope.bones[3]->gameObject());
  const CutterDemoScene rootless = BuildDemoRope(CutterDemoSceneDef(), "RootlessRope");
  rootless.renderer->SetRootBone(Handle<Transform>());

  struct Case {
    Handle<CutterTarget> target;
    Vector3 position;
    Vector3 normal;
    std::string named;
    // Off unless a case asks for it: the missing root bone is tested with animation on, where the
    // skeleton has to be copied.
    bool needAnimation = false;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {
      {noMesh, Vector3::zero(), Vector3(1, 0, 0), "NoMesh"},
      {noHolder, Vector3::zero(), Vector3(1, 0, 0), "Plain"},
      {rope.target, Vector3::zero(), Vector3(1, 0, 0), "BrokenRope"},
      {target, Vector3(nan, 0, 0), Vector3(1, 0, 0), "Box"},
      {target, Vector3::zero(), Vector3(0, nan, 0), "Box"},
      {Handle<CutterTarget>(), Vector3::zero(), Vector3(1, 0, 0), "Cutter"},
      // Animated pieces copy the skeleton from the root bone.
      {rootless.target, Vector3::zero(), Vector3(1, 0, 0), "RootlessRopeMesh", true},
  };
  for (const Case& c : cases) {
    cutter->SetNeedAnimation(c.needAnimation);
    // A fresh capture for each case, so exactly one line is expected each time.
    LogCapture log;
    // Refused requests answer through the return value. Their callback is not called, neither here
    // nor in the frames run at the end.
    EXPECT_FALSE(cutter->Cut(c.target, c.position, c.normal, Recorder("bad"), std::string()));
    const std::vector<LogCapture::Entry> lines = log.Entries();
    ASSERT_EQ(lines.size(), 1u) << c.named;
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    // The quoted name lets a reader of the log find the object. With an empty target handle there
    // is none to name, so the cutter's own object is named instead.
    EXPECT_NE(lines[0].text.find("'" + c.named + "'"), std::string::npos) << lines[0].text;
  }
  EXPECT_EQ(cutter->Worker()->PendingTaskCount(), 0u);
  for (int i = 0; i < 10; ++i) Engine::Frame(CutterTesting::kFrame);
  EXPECT_TRUE(journal.events.empty());
}

TEST_F(CutterRequests, ZeroWorkerThreadsQueueForeverAndDestroyingTheCutterEndsCleanly) {
  const Handle<Cutter> idle = GameObject::Create("Idle")->AddComponent<Cutter>();
  idle->SetWorkerThreadCount(0);
  // Called directly, so the request below can be queued without a frame having started this
  // cutter.
  idle->Initialize();
  ASSERT_TRUE(idle->Cut(target, Vector3::zero(), Vector3(1, 0, 0), Recorder("never"), std::string()));
  for (int i = 0; i < 30; ++i) Engine::Frame(CutterTesting::kFrame);
  // The job is accepted but no thread takes it, so it still waits after 30 frames.
  EXPECT_EQ(idle->Worker()->PendingTaskCount(), 1u);
  EXPECT_TRUE(journal.events.empty());
  // Destroy takes effect during a frame, so one is run before the handle is checked. The waiting
  // job goes with the cutter and its callback is not called.
  Object::Destroy(idle->gameObject());
  Engine::Frame(CutterTesting::kFrame);
  EXPECT_FALSE(idle);
  EXPECT_TRUE(journal.events.empty());
}

int CountContaining(const LogCapture& log, const std::string& text) {
  int n = 0;
  // Counts log entries, not occurrences: an entry that contains the text twice still adds one.
  for (const LogCapture::Entry& e : log.Entries()) n += e.text.find(text) != std::string::npos ? 1 : 0;
  return n;
}

TEST_F(CutterRequests, AWorkerThatCannotStartRefusesEveryRequestWithAnError) {
  const Handle<Cutter> greedy = GameObject::Create("Greedy")->AddComponent<Cutter>();
  // Far above the worker's limit on threads, so creating it throws. The cutter has to catch that
  // in Start, log it and stay without a worker.
  greedy->SetWorkerThreadCount(INT32_MAX);
  LogCapture log;
  Engine::Frame(CutterTesting::kFrame);  // Start: Initialize fails
  EXPECT_EQ(greedy->Worker(), nullptr);
  EXPECT_FALSE(greedy->Cut(target, Vector3::zero(), Vector3(1, 0, 0), Recorder("never"), std::string()));
  for (int i = 0; i < 3; ++i) Engine::Frame(CutterTesting::kFrame);
  EXPECT_TRUE(journal.events.empty());
  // Two lines are expected, one from the failed Start and one from the refused Cut; the further
  // frames add none.
  EXPECT_EQ(CountContaining(
                log, "Cutter on 'Greedy': no cut worker could be started (_workerThreadCount 2147483647)"),
            2);
}

// One job, one outcome: receivers that throw are logged, and every later
// step still runs, once.
TEST_F(CutterRequests, ThrowingReceiversDoNotKeepTheOutcomeFromTheOthers) {
  target->OnCutted += [&](Handle<CutterTarget>, const std::vector<Handle<GameObject>>&) {
    throw std::runtime_error("target receiver broke");
  };
  cutter->OnCutted += [&](const std::vector<Handle<GameObject>>&, const CutterPlane&) {
    // Recorded before the throw, so the journal shows that this receiver ran although the target's
    // receiver had already thrown.
    journal.events.push_back("cutter");
    throw std::runtime_error("cutter receiver broke");
  };
  // An exception in a receiver must not turn a successful cut into a failed one; if it did,
  // "failed" would appear in the journal.
  cutter->OnFailed += [&](Handle<GameObject>) { journal.events.push_back("failed"); };
  LogCapture log;
  ASSERT_TRUE(cutter->Cut(target, Vector3(0.1f, 0, 0), Vector3(1, 0, 0), Recorder("A"), std::string("a")));
  ASSERT_TRUE(StepUntil([&] { return journal.events.size() >= 2; }));
  // Lets a repeated outcome show up before the list is compared.
  for (int i = 0; i < 5; ++i) Engine::Frame(CutterTesting::kFrame);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"cutter", "callback A ok 2 a"}));
  EXPECT_EQ(CountContaining(log, "target receiver broke"), 1);
  EXPECT_EQ(CountContaining(log, "cutter receiver broke"), 1);
}

TEST_F(CutterRequests, DestroyingTheCutterWhileJobsRunStopsItsWorkers) {
  // The planes run from x = 0 to 0.49 and so all pass through the box, which ends at 0.5. No frame
  // is run in between, so no outcome has been delivered when the cutter goes.
  for (int i = 0; i < 50; ++i)
    cutter->Cut(target, Vector3(0.01f * i, 0, 0), Vector3(1, 0, 0), Recorder("x"), std::string());
  Object::DestroyImmediate(cutter->gameObject());
  for (int i = 0; i < 5; ++i) Engine::Frame(CutterTesting::kFrame);
  EXPECT_TRUE(journal.events.empty());
  // A delivered success would have shrunk the box to zero, so full scale shows that no finished
  // job was applied after the cutter was destroyed.
  EXPECT_EQ(box->transform()->localScale(), Vector3::one());
}

using CutterDemo = FreshEngineTest;

TEST_F(CutterDemo, KeyCCutsTheRopeInTheMiddle) {
  CutterDemoSceneDef def;
  def.swipeLike = true;
  const CutterDemoScene scene = BuildCutterDemoScene(def);
  std::vector<Handle<GameObject>> pieces;
  scene.cutter->OnCutted += [&](const std::vector<Handle<GameObject>>& p, const CutterPlane&) { pieces = p; };
  // One frame first, so the scene's components have started before the key press is queued.
  Engine::Frame(CutterTesting::kFrame);
  InputEvent press;
  press.type = InputEvent::Type::KeyDown;
  press.key = KeyCode::C;
  // Input is fed through the event queue and seen by the scene in a following frame, the way a
  // real key press would arrive.
  Input::QueueEvent(press);
  ASSERT_TRUE(StepUntil([&] { return !pieces.empty(); }));
  ASSERT_EQ(pieces.size(), 2u);
  // The name without an index is that of skinned pieces, so the demo cuts with animation on.
  EXPECT_EQ(pieces[0]->name(), "Split Object");
  EXPECT_TRUE(GameObject::Find("[Cutterd]RopeMesh0"));
  EXPECT_TRUE(GameObject::Find("[Cutterd]RopeMesh1"));
  // A dot product of zero means the demo's cutting plane contains the direction (1, -0.5, 0),
  // which is how a swipe along that line would cut.
  EXPECT_NEAR(Vector3::Dot(CutOnKey::SwipeNormal(), Vector3(1, -0.5f, 0)), 0.0f, 1e-6f);
}

}  // namespace
}  // namespace Scindra
