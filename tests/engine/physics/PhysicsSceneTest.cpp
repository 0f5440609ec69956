// Rigid bodies, colliders and joints on scene objects: resting contact,
// contact callbacks on both objects, sweeps, kinematic riding, constraints,
// joints reconnecting, destruction and refused input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Script.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/math/Finite.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneLoader.h"
#include "tests/FreshEngineTest.h"
#include "tests/ThrownMessage.h"

namespace {

// Test times are step counts times this value: Steps(50) is one second, and a body at 1 unit/s
// moves 0.02 per step. Many expected positions below are worked out from it.
constexpr float kStep = 0.02f;  // seconds

// Records the contact callbacks its object receives.
class ContactRecorder : public Script {
 public:
  // Trigger and collision entries share one list, so a test can check which kind arrived first.
  // For a trigger, contacts stays 0 and relativeVelocity zero, because that callback is handed a
  // Collider and no contact data.
  struct Entry {
    bool trigger;
    std::string other;
    bool otherIsHook;
    int contacts;
    Vector3 relativeVelocity;
  };
  std::vector<Entry> entries;

  // The name is copied into the entry, so the record can still be read after the other object is
  // gone.
  void OnTriggerEnter(Collider& other) override {
    entries.push_back({true, other.gameObjectRef().name(), other.CompareTag("Hook"), 0, {}});
  }
  void OnCollisionEnter(Collision& c) override {
    entries.push_back({false, c.gameObject()->name(), c.gameObject()->CompareTag("Hook"), c.contactCount(),
                       c.relativeVelocity()});
  }
  // Exits are counted apart from entries, so entries.size() is the number of contacts begun and
  // does not change when one ends.
  void OnTriggerExit(Collider&) override { ++triggerExits; }
  void OnCollisionExit(Collision&) override { ++collisionExits; }
  int triggerExits = 0;
  int collisionExits = 0;
  int Count(bool trigger) const {
    int n = 0;
    for (const Entry& e : entries) n += e.trigger == trigger ? 1 : 0;
    return n;
  }
};

// Damps its body the way rope bones do: a force of minus the velocity every fixed step.
class Damper : public Script {
 public:
  // Must be set before the first fixed step, since FixedUpdate uses it without a check.
  Handle<Rigidbody> rb;
  // A step multiplies the velocity by 1 - 0.02 / mass: 0.98 for a mass of 1, but 0.8 for a bone of
  // 0.1 kg.
  void FixedUpdate() override { rb->AddForce(-rb->velocity()); }
};

// Scenes here are built from boxes in code and stepped straight through Physics::Simulate. Tests
// whose bodies depend on a script's FixedUpdate drive Engine::Frame instead of Steps.
class PhysicsScene : public FreshEngineTest {
 protected:
  void SetUp() override { FreshEngineTest::SetUp(); }

  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Physics::Simulate(kStep);
  }

  // Position is in world space even when a parent is given. Without a body of its own, the box is
  // either a static collider or, under a parent with a Rigidbody, one more shape of that parent's
  // body.
  static Handle<GameObject> Box(const std::string& name, Vector3 position, Vector3 size, bool withBody,
                                Handle<Transform> parent = {}) {
    Handle<GameObject> go = GameObject::Create(name);
    // Parenting comes before placing: with false the local pose is kept, so a world position set
    // earlier would be read as an offset from the parent and the box would end up elsewhere.
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetPosition(position);
    // The size goes to the collider and the transform's scale stays 1, so children nested under a
    // box are not scaled with it.
    go->AddComponent<BoxCollider>()->SetSize(size);
    if (withBody) go->AddComponent<Rigidbody>();
    return go;
  }

  // Centre at -0.5 and height 1 put the top face at y = 0, so a unit box at rest has its centre at
  // y = 0.5.
  static Handle<GameObject> Floor() { return Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, false); }
};

// The box's underside starts 2.5 above the floor and lands after about 0.7 s, which leaves more
// than 3 s of the run for it to settle.
TEST_F(PhysicsScene, BodyFallingOntoStaticBoxComesToRestOnIt) {
  Floor();
  Handle<GameObject> box = Box("Box", {0.3f, 3, 0}, {1, 1, 1}, true);
  Steps(200);  // 4 s
  const Vector3 p = box->transform()->position();
  EXPECT_NEAR(p.y, 0.5f, 0.02f);
  EXPECT_NEAR(p.x, 0.3f, 1e-3f);
  // Height alone could be right in the middle of a bounce; the small speed shows that the box has
  // really come to rest.
  EXPECT_LT(box->GetComponent<Rigidbody>()->velocity().magnitude(), 0.01f);
}

// The hook advances from x = -3 to 0 towards a board whose near face is at -0.5. The catcher's
// front edge is 0.7 ahead of the root and touches at root x = -1.2, about step 60; the solid
// child's front edge is level with the root and touches at -0.5, about step 84.
TEST_F(PhysicsScene, CatchAndStrikeReachBothObjectsOnceEach) {
  Physics::SetGravity({0, 0, 0});
  // The board: a dynamic body that does not move, like a prop held in place.
  Handle<GameObject> board = Box("Board", {0, 0, 0}, {1, 1, 1}, true);
  // Freezing every axis keeps the strike from pushing the board away, so it stays in contact until
  // the hook backs off.
  board->GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeAll);
  auto boardLog = board->AddComponent<ContactRecorder>();

  // The hook: a kinematic root tagged "Hook" with a trigger child in front
  // (the catching part) and a solid child behind it (the body).
  Handle<GameObject> hook = GameObject::Create("Hook");
  hook->SetTag("Hook");
  hook->transform()->SetPosition({-3, 0, 0});
  hook->AddComponent<Rigidbody>()->SetIsKinematic(true);
  // The recorder sits on the root, which has no collider. What it hears must have been passed up
  // from the child colliders to the object that owns the body.
  auto hookLog = hook->AddComponent<ContactRecorder>();
  Handle<GameObject> catcher = Box("Catcher", {-2.5f, 0, 0}, {0.4f, 0.4f, 0.4f}, false, hook->transform());
  // The children need the tag themselves: the board's recorder asks the object of the touching
  // collider, not the root that carries the body.
  catcher->SetTag("Hook");
  catcher->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Handle<GameObject> body = Box("HookBody", {-3.2f, 0, 0}, {0.4f, 0.4f, 0.4f}, false, hook->transform());
  body->SetTag("Hook");

  Handle<Rigidbody> hookRb = hook->GetComponent<Rigidbody>();
  for (int i = 1; i <= 100; ++i) {
    // The target is computed from i and not added up, so rounding does not build up over the 100
    // moves. One move is given per step, 0.03 units in 0.02 s.
    hookRb->MovePosition({-3.0f + 0.03f * static_cast<float>(i), 0, 0});  // 1.5 units/s towards the board
    Steps(1);
  }
  EXPECT_NEAR(hook->transform()->position().x, 0.0f, 1e-4f);  // the moves were carried out

  // The contacts last for many more steps after they begin, so exactly two entries also shows that
  // a continuing contact is not reported again as a new one.
  ASSERT_EQ(boardLog->entries.size(), 2u);
  EXPECT_TRUE(boardLog->entries[0].trigger);  // the catching part arrives first
  EXPECT_EQ(boardLog->entries[0].other, "Catcher");
  EXPECT_TRUE(boardLog->entries[0].otherIsHook);
  EXPECT_FALSE(boardLog->entries[1].trigger);
  EXPECT_EQ(boardLog->entries[1].other, "HookBody");
  EXPECT_TRUE(boardLog->entries[1].otherIsHook);
  EXPECT_GT(boardLog->entries[1].contacts, 0);
  EXPECT_NEAR(boardLog->entries[1].relativeVelocity.x, 1.5f, 0.05f);  // the hook's velocity minus the board's

  // The hook's children have no body of their own: their contacts reach the hook's root too.
  EXPECT_EQ(hookLog->Count(true), 1);
  EXPECT_EQ(hookLog->Count(false), 1);

  // Backing off ends both contacts, once each.
  EXPECT_EQ(boardLog->triggerExits + boardLog->collisionExits, 0);
  // The way back retraces the approach: the solid child leaves the board once the root is past
  // -0.5, and the catcher once it is past -1.2.
  for (int i = 1; i <= 100; ++i) {
    hookRb->MovePosition({-0.03f * static_cast<float>(i), 0, 0});
    Steps(1);
  }
  EXPECT_EQ(boardLog->triggerExits, 1);
  EXPECT_EQ(boardLog->collisionExits, 1);
  // Still two entries: no contact was begun a second time while the hook was leaving.
  EXPECT_EQ(boardLog->entries.size(), 2u);
}

// Throws from its contact callbacks.
class ThrowingReceiver : public Script {
 public:
  void OnTriggerEnter(Collider&) override { throw std::runtime_error("trigger receiver broke"); }
};

// The ball enters the zone when its front edge passes x = -0.5, about step 77, and is still inside
// at the end. One enter event therefore reaches three receivers, one of which throws, and the
// other two must still record it.
TEST_F(PhysicsScene, AThrowingContactReceiverIsLoggedAndTheOthersStillHear) {
  Physics::SetGravity({0, 0, 0});
  Handle<GameObject> zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, false);
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  // Shares its object with a recorder, so the test covers a failure beside another receiver on the
  // same object as well as one on the other side of the contact.
  zone->AddComponent<ThrowingReceiver>();
  auto zoneLog = zone->AddComponent<ContactRecorder>();
  Handle<GameObject> ball = Box("Ball", {-3, 0, 0}, {0.4f, 0.4f, 0.4f}, true);
  ball->GetComponent<Rigidbody>()->SetIsKinematic(true);
  auto ballLog = ball->AddComponent<ContactRecorder>();
  // Has to exist before the loop, because the error is logged during one of the steps.
  LogCapture log;
  for (int i = 1; i <= 100; ++i) {
    ball->GetComponent<Rigidbody>()->MovePosition({-3.0f + 0.03f * static_cast<float>(i), 0, 0});
    Steps(1);
  }
  EXPECT_EQ(zoneLog->Count(true), 1);
  EXPECT_EQ(ballLog->Count(true), 1);
  int errors = 0;
  // Matching on level and text keeps unrelated log lines out of the count. Exactly one match means
  // the exception was neither lost nor reported twice.
  for (const LogCapture::Entry& e : log.Entries())
    errors += e.level == LogLevel::Error && e.text.find("trigger receiver broke") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

// Creation order differs from distance order on purpose, so a result listed in the order the
// colliders were made would fail.
TEST_F(PhysicsScene, SphereCastAllFindsEveryColliderInDistanceOrder) {
  // Made out of order, at x = 6, 2, 4; the swept sphere has radius 0.25.
  for (float x : {6.0f, 2.0f, 4.0f})
    Box("Bone" + std::to_string(static_cast<int>(x)), {x, 0, 0}, {1, 1, 1}, false);
  // Lies in the sweep's path between Bone2 and Bone4, so it is the layer mask and not its place
  // that keeps it out of the first result.
  Handle<GameObject> ignored = Box("Ignored", {3, 0, 0}, {0.5f, 0.5f, 0.5f}, false);
  ignored->SetLayer(2);  // "Ignore Raycast" is not in the default mask
  Steps(1);

  const auto hits = Physics::SphereCastAll({0, 0, 0}, 0.25f, {1, 0, 0}, 10.0f);
  ASSERT_EQ(hits.size(), 3u);
  const char* order[] = {"Bone2", "Bone4", "Bone6"};
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i].collider()->gameObjectRef().name(), order[i]);
    // The distance is how far the sphere's centre travels, so it stops one radius before the face:
    // Bone2's face is at 2 - 0.5 = 1.5 and the distance is 1.5 - 0.25 = 1.25. The hit point lies
    // on the face itself, at 1.5.
    EXPECT_NEAR(hits[i].distance(), 2.0f * static_cast<float>(i + 1) - 0.75f, 0.02f);
    EXPECT_NEAR(hits[i].point().x, 2.0f * static_cast<float>(i + 1) - 0.5f, 0.02f);
  }
  // The same sweep with every layer allowed also finds the box on layer 2.
  EXPECT_EQ(Physics::SphereCastAll({0, 0, 0}, 0.25f, {1, 0, 0}, 10.0f, Physics::AllLayers).size(), 4u);
}

// With a zero direction the sweep becomes an overlap test at the origin. It is a valid query, so
// it must not log, and the length given must not matter, not even an infinite one.
TEST_F(PhysicsScene, ASphereCastWithoutDirectionGivesTheOverlapsAtItsOriginAndLogsNothing) {
  Box("Near", {0.5f, 0, 0}, {0.6f, 0.6f, 0.6f}, false);  // reaches x = 0.2: inside the 0.25 radius
  Box("Far", {2, 0, 0}, {1, 1, 1}, false);
  Steps(1);
  LogCapture log;
  for (const float distance : {0.0f, 10.0f, Physics::kInfinity}) {
    const auto hits = Physics::SphereCastAll({0, 0, 0}, 0.25f, Vector3::zero(), distance);
    ASSERT_EQ(hits.size(), 1u) << distance;
    EXPECT_EQ(hits[0].collider()->gameObjectRef().name(), "Near");
    // Compared exactly: an overlap at the start has travelled nothing, so no tolerance is needed.
    EXPECT_EQ(hits[0].distance(), 0.0f);
  }
  EXPECT_TRUE(Physics::SphereCastAll({0, 5, 0}, 0.25f, Vector3::zero()).empty());
  EXPECT_TRUE(log.Entries().empty());
  // A bad radius is still an error.
  EXPECT_TRUE(Physics::SphereCastAll({0, 0, 0}, -1.0f, Vector3::zero()).empty());
  // The capture has been running since before the loop, so one line in total belongs to the
  // negative radius and confirms that the zero-direction casts stayed silent.
  EXPECT_EQ(log.Entries().size(), 1u);
}

// Nothing is stepped between a change and the query after it, so every change has to reach the
// physics world at once and not at the next step.
TEST_F(PhysicsScene, RemovedCollidersLeaveTheWorldAtOnce) {
  Handle<GameObject> a = Box("A", {2, 0, 0}, {1, 1, 1}, false);
  Handle<GameObject> b = Box("B", {4, 0, 0}, {1, 1, 1}, true);
  Handle<GameObject> c = Box("C", {6, 0, 0}, {1, 1, 1}, false);
  Physics::SetGravity({0, 0, 0});
  Steps(1);
  // Joins the hit names in the order the cast returns them, so one string comparison checks both
  // which colliders are present and their order.
  auto names = [] {
    std::string s;
    for (const RaycastHit& h : Physics::SphereCastAll({0, 0, 0}, 0.25f, {1, 0, 0}, 10.0f)) {
      s += h.collider()->gameObjectRef().name();
    }
    return s;
  };
  EXPECT_EQ(names(), "ABC");
  a->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(names(), "BC");
  // Destroys the object at once and not at the end of a frame; the query on the next line relies
  // on that.
  Object::DestroyImmediate(b);  // a body with its collider
  EXPECT_EQ(names(), "C");
  // Deactivating the object must take its collider out just as disabling the component does, and
  // activating it again must put it back.
  c->SetActive(false);
  EXPECT_EQ(names(), "");
  c->SetActive(true);
  a->GetComponent<BoxCollider>()->SetEnabled(true);
  // A and C have returned while B, destroyed and not merely switched off, stays gone.
  EXPECT_EQ(names(), "AC");
  Steps(2);  // stepping after the removals touches nothing stale
}

TEST_F(PhysicsScene, BodyWhoseColliderIsSwitchedOffFallsThroughItsFloor) {
  // A figure standing with its rotation frozen; on a strike its collider goes
  // off and its constraints are cleared, and it drops out of the scene.
  Floor();
  // Height 1 with the centre at 0.5 stands the figure exactly on the floor, so there is no drop
  // before the first check.
  Handle<GameObject> figure = Box("Figure", {0, 0.5f, 0}, {0.5f, 1, 0.5f}, true);
  Handle<Rigidbody> rb = figure->GetComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  Steps(50);
  EXPECT_NEAR(figure->transform()->position().y, 0.5f, 0.02f);
  // The body stays in the simulation without a shape. It has been at rest for a second, and losing
  // its support must set it moving again.
  figure->GetComponent<BoxCollider>()->SetEnabled(false);
  rb->SetConstraints(RigidbodyConstraints::None);
  Steps(50);
  // One second of free fall is about 4.9 units, from 0.5 to roughly -4.4, so -3 can only be passed
  // by falling through the floor.
  EXPECT_LT(figure->transform()->position().y, -3.0f);
}

// The plate is never given a MovePosition: it follows its parent's transform, and the step has to
// turn that into a motion that pushes, not a jump into the ball.
TEST_F(PhysicsScene, KinematicBodyRidesWithItsParentAndPushes) {
  Physics::SetGravity({0, 0, 0});
  Handle<GameObject> carrier = GameObject::Create("Carrier");  // moved by hand, no body
  Handle<GameObject> plate = Box("Plate", {0, 0, 0}, {1, 1, 1}, true, carrier->transform());
  plate->GetComponent<Rigidbody>()->SetIsKinematic(true);
  Handle<GameObject> ball = Box("Ball", {1.5f, 0, 0}, {1, 1, 1}, true);
  for (int i = 1; i <= 50; ++i) {
    carrier->transform()->SetPosition({0.04f * static_cast<float>(i), 0, 0});  // 2 units/s
    Steps(1);
  }
  EXPECT_NEAR(plate->GetComponent<Rigidbody>()->position().x, 2.0f, 1e-4f);
  // Body and transform are checked separately, since a kinematic body that lags behind its parent
  // would show up as a difference between them.
  EXPECT_NEAR(plate->transform()->position().x, 2.0f, 1e-4f);
  // The plate's front face ends at 2.0 + 0.5, so a ball in touch with it has its centre at 3.0;
  // 2.9 leaves room for a slight overlap.
  EXPECT_GT(ball->transform()->position().x, 2.9f);  // pushed ahead of the plate
}

// Transform and body are kept in step both ways: the simulated pose is written to the transform,
// and a position set by hand is taken over by the body without clearing its velocity.
TEST_F(PhysicsScene, DynamicBodyMovedByHandJumpsThere) {
  Physics::SetGravity({0, 0, 0});
  Handle<GameObject> box = Box("Box", {0, 0, 0}, {1, 1, 1}, true);
  box->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
  Steps(10);
  EXPECT_NEAR(box->transform()->position().x, 0.2f, 1e-4f);  // written back every step
  box->transform()->SetPosition({5, 5, 0});
  Steps(1);
  // One step at 1 unit/s from the new place gives 5 + 0.02. A value of 5.0 would mean the velocity
  // was lost, and 0.22 that the move was overwritten.
  EXPECT_NEAR(box->transform()->position().x, 5.02f, 1e-4f);  // jumped, kept its velocity
  EXPECT_NEAR(box->transform()->position().y, 5.0f, 1e-4f);
}

// Each box gets the same push and spin in the air, and the flags decide which of them take effect.
// In the 0.5 s run a free box moves 0.5 along x, falls about 1.2 from y = 3 and turns 1.5 radians,
// well past the limits checked.
TEST_F(PhysicsScene, ConstraintsFreezeTheirAxes) {
  Floor();
  struct Case {
    RigidbodyConstraints constraints;
    bool movesX, fallsY, turns;
  };
  const Case cases[] = {
      {RigidbodyConstraints::None, true, true, true},
      {RigidbodyConstraints::FreezePositionX, false, true, true},
      {RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation, true, false, false},
      {RigidbodyConstraints::FreezeAll, false, false, false},
  };
  std::vector<Handle<GameObject>> boxes;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The four boxes stand at z = -6, -2, 2 and 6, far enough apart not to touch, and the run ends
    // before a falling one reaches the floor. Contacts therefore cannot cause a movement that the
    // flags should have blocked.
    Handle<GameObject> b = Box("Box", {0, 3, 4.0f * static_cast<float>(i) - 6.0f}, {1, 1, 1}, true);
    Handle<Rigidbody> rb = b->GetComponent<Rigidbody>();
    rb->SetConstraints(cases[i].constraints);
    // VelocityChange sets the speed directly, without mass or step length, so the expected travel
    // is simply speed times time.
    rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    rb->AddTorque({0, 0, 3}, ForceMode::VelocityChange);
    boxes.push_back(b);
  }
  Steps(25);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Transform& t = *boxes[i]->transform();
    EXPECT_EQ(std::fabs(t.position().x) > 0.1f, cases[i].movesX) << "case " << i;
    EXPECT_EQ(t.position().y < 2.5f, cases[i].fallsY) << "case " << i;
    // A case that freezes rotation must keep the identity it started with, within NearlyEqual's
    // tolerance.
    EXPECT_EQ(!Quaternion::NearlyEqual(t.rotation(), Quaternion::identity()), cases[i].turns) << "case " << i;
  }
}

// Runs a tumbling stack and a swinging joint twice and expects equal floats, with no tolerance.
// Any dependence on leftover state, addresses or wall-clock time would soon grow into a visible
// difference here.
TEST_F(PhysicsScene, SameSceneAndFramesGiveTheSameRun) {
  auto run = [] {
    // Both runs must start from an empty engine; otherwise the second would also simulate the
    // boxes of the first.
    Engine::Reset();
    Floor();
    std::vector<Handle<GameObject>> boxes;
    for (int i = 0; i < 12; ++i) {
      Handle<GameObject> b = Box(
          "Box", {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0}, {1, 1, 1}, true);
      // The tilts grow from 0 to 77 degrees, so the stack collapses through many contacts, where a
      // difference in the order of solving would show.
      b->transform()->SetRotation(Quaternion::Euler(7.0f * static_cast<float>(i), 0, 3));
      boxes.push_back(b);
    }
    Handle<GameObject> top = Box("Top", {3, 5, 0}, {0.2f, 0.2f, 0.2f}, true);
    top->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Handle<GameObject> bone = Box("Bone", {3, 4, 0}, {0.2f, 1, 0.2f}, true, top->transform());
    bone->AddComponent<CharacterJoint>()->SetConnectedBody(top->GetComponent<Rigidbody>());
    bone->GetComponent<Rigidbody>()->SetVelocity({2, 0, 1});
    boxes.push_back(bone);
    // Frames of 1/60 s do not line up with fixed steps of 0.02 s, so the way frames are divided
    // into steps is part of what must repeat.
    for (int f = 0; f < 120; ++f) Engine::Frame(1.0f / 60.0f);
    std::vector<float> out;
    for (const Handle<GameObject>& b : boxes) {
      const Vector3 p = b->transform()->position();
      const Quaternion q = b->transform()->rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  EXPECT_EQ(run(), run());
}

TEST_F(PhysicsScene, ForceOfMinusVelocityEachFixedStepDampsTheBody) {
  Physics::SetGravity({0, 0, 0});
  Handle<GameObject> bone = Box("Bone", {0, 0, 0}, {0.2f, 1, 0.2f}, true);
  Handle<Rigidbody> rb = bone->GetComponent<Rigidbody>();
  rb->SetAngularDrag(0);
  rb->SetVelocity({5, 0, 0});
  bone->AddComponent<Damper>()->rb = rb;
  // Through the frame loop: FixedUpdate then the physics step, 0.02 s each.
  for (int i = 0; i < 50; ++i) Engine::Frame(kStep);
  // Each step: v -= v / mass * 0.02, so v = 5 * 0.98^n for the steps that ran.
  const float v = rb->velocity().x;
  // Solves v = 5 * 0.98^n for n. After 50 steps v is about 1.82, and log(0.364) / log(0.98) gives
  // 50 back. A result that is not whole would mean the force was applied other than once per step.
  const float steps = std::log(v / 5.0f) / std::log(0.98f);
  EXPECT_NEAR(steps, std::round(steps), 1e-3f);
  // One step either way is accepted, because adding up frame times may place a fixed step just
  // before or just after the last frame.
  EXPECT_GE(std::round(steps), 49.0f);
  EXPECT_LE(std::round(steps), 51.0f);
}

// Three bones A -> B -> C hanging below a fixed top, each joint connected to the bone above.
class RopeScene : public PhysicsScene {
 protected:
  // The bones are centred at y = 4, 3 and 2 and are 1 unit long, so the ends meet at 3.5 and 2.5
  // and the chain hangs from 4.5. They are also nested as transforms, each under the one above.
  void SetUp() override {
    PhysicsScene::SetUp();
    for (int i = 0; i < 3; ++i) {
      Handle<GameObject> bone =
          Box(std::string(1, static_cast<char>('A' + i)), {0, 4.0f - static_cast<float>(i), 0},
              {0.2f, 1, 0.2f}, true, i > 0 ? bones[i - 1]->transform() : Handle<Transform>());
      auto joint = bone->AddComponent<CharacterJoint>();
      joint->SetAnchor({0, 0.5f, 0});  // top end
      // A is left without a connected body, which ties its joint to the world at its top end.
      if (i > 0) joint->SetConnectedBody(bones[i - 1]->GetComponent<Rigidbody>());
      bones.push_back(bone);
    }
    Steps(1);
  }
  Handle<CharacterJoint> joint(int i) const {
    return bones[static_cast<size_t>(i)]->GetComponent<CharacterJoint>();
  }
  // Distance between a bone's top end and the bottom end of the bone above (or A's hanging point).
  float Gap(int i) const {
    // Both ends go through the current transforms, so the gap is zero when a joint holds exactly,
    // whatever way the bones have swung.
    const Vector3 top = bones[static_cast<size_t>(i)]->transform()->TransformPoint({0, 0.5f, 0});
    const Vector3 above = i == 0
                              ? Vector3{0, 4.5f, 0}
                              : bones[static_cast<size_t>(i) - 1]->transform()->TransformPoint({0, -0.5f, 0});
    return Vector3::Distance(top, above);
  }
  std::vector<Handle<GameObject>> bones;
};

TEST_F(RopeScene, ChainHangsTogether) {
  // Kicking the lowest bone sends the pull up through all three joints, which a chain hanging
  // still would hardly test.
  bones[2]->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
  Steps(100);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(joint(i)->isBuilt());
    EXPECT_LT(Gap(i), 0.03f) << "bone " << i;
  }
}

TEST_F(RopeScene, ClearedConnectionHoldsToTheWorldAndReconnects) {
  // An empty handle means "connected to the world", not "no joint", so B must stay where it is
  // while A keeps its own joint.
  joint(1)->SetConnectedBody({});
  EXPECT_FALSE(joint(1)->connectedBody());
  EXPECT_TRUE(joint(1)->isBuilt());  // rebuilt at once, held where it is
  Steps(50);
  EXPECT_LT(Gap(0), 0.03f);
  joint(1)->SetConnectedBody(bones[0]->GetComponent<Rigidbody>());
  EXPECT_TRUE(joint(1)->isBuilt());
  // The kick loads the new joint, so the small gap afterwards shows that B is really held to A and
  // not just resting in place.
  bones[1]->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
  Steps(50);
  EXPECT_LT(Gap(1), 0.03f);
}

TEST_F(RopeScene, DestroyedConnectedBodyReadsEmptyAndCanBeReplaced) {
  // Take B out (without its subtree C: re-parent C first), then tie C to A as a rope bone does.
  bones[2]->transform()->SetParent(bones[0]->transform(), true);
  Object::DestroyImmediate(bones[1]);
  // The joint refers to a body that no longer exists; reading it must give an empty handle, not a
  // stale one.
  EXPECT_FALSE(joint(2)->connectedBody());
  Steps(5);
  EXPECT_TRUE(joint(2)->isBuilt());  // held to the world meanwhile, not falling
  EXPECT_NEAR(bones[2]->transform()->position().y, 2.0f, 0.05f);
  // Reconnecting keeps the present offset and does not pull the anchors together: C's top is at
  // 2.5 and A's lower end at 3.5, which is why the centres stay 2 apart.
  joint(2)->SetConnectedBody(bones[0]->GetComponent<Rigidbody>());
  Steps(100);
  // C keeps the 1-unit gap to A it had when it was reconnected.
  EXPECT_NEAR(Vector3::Distance(bones[2]->transform()->position(), bones[0]->transform()->position()), 2.0f,
              0.05f);
}

// A zero scale has no inverse, so any conversion from world to local space under this root risks
// dividing by zero. The bones must keep finite positions while they are stepped, and also when a
// joint is rebuilt in that state.
TEST_F(RopeScene, RopeShrunkToZeroScaleKeepsSteppingWithoutBrokenPoses) {
  // What happens to a cut rope in the second before it is destroyed.
  Handle<GameObject> rope = GameObject::Create("Rope");
  rope->transform()->SetPosition({0, 4.5f, 0});
  // Moving A is enough: B and C are nested below it and come along. The world pose is kept, so the
  // chain does not jump before it is flattened.
  bones[0]->transform()->SetParent(rope->transform(), true);
  rope->transform()->SetLocalScale(Vector3::zero());
  Steps(50);
  joint(2)->SetConnectedBody({});  // a rebuild while flattened
  Steps(5);
  for (const Handle<GameObject>& bone : bones) {
    const Vector3 p = bone->transform()->position();
    EXPECT_TRUE(Finite(p));
  }
  Object::DestroyImmediate(rope);
  Steps(1);
  // Destroying the root must take all the nested bones with it; the sweep runs down the line where
  // the chain hung, from y = 10 to -10.
  EXPECT_TRUE(Physics::SphereCastAll({0, 10, 0}, 1.0f, {0, -1, 0}, 20.0f).empty());
}

TEST_F(PhysicsScene, LongDampedRopeStaysInOnePiece) {
  // 30 nested bones of 0.3 units and 0.1 kg below a kinematic anchor, damped
  // as rope bones are, kicked sideways at the bottom.
  constexpr int kBones = 30;
  constexpr float kLength = 0.3f;
  Handle<GameObject> anchor = Box("Anchor", {0, 10, 0}, {0.1f, 0.1f, 0.1f}, true);
  anchor->GetComponent<Rigidbody>()->SetIsKinematic(true);
  std::vector<Handle<Rigidbody>> bodies;
  Handle<Transform> parent = anchor->transform();
  Handle<Rigidbody> previous = anchor->GetComponent<Rigidbody>();
  for (int i = 0; i < kBones; ++i) {
    // Bone i is centred i + 0.5 lengths below the anchor: the first at 9.85, with its top at the
    // anchor's centre, and the last at 10 - 8.85 = 1.15.
    Handle<GameObject> bone = Box("Bone", {0, 10 - kLength * (static_cast<float>(i) + 0.5f), 0},
                                  {0.08f, kLength, 0.08f}, true, parent);
    Handle<Rigidbody> rb = bone->GetComponent<Rigidbody>();
    // The light mass makes the Damper strong, removing a fifth of the velocity per step, and
    // leaves a long chain of light bodies for the joints to hold.
    rb->SetMass(0.1f);
    auto joint = bone->AddComponent<CharacterJoint>();
    joint->SetAnchor({0, kLength * 0.5f, 0});
    joint->SetConnectedBody(previous);
    bone->AddComponent<Damper>()->rb = rb;
    bodies.push_back(rb);
    previous = rb;
    parent = bone->transform();
  }
  for (int f = 0; f < 5; ++f) Engine::Frame(kStep);
  bodies.back()->SetVelocity({6, 0, 3});
  float worstGap = 0;
  // The largest gap over 5 s of frames is kept, not just the final one, so a chain that opens
  // during the swing and closes again still fails.
  for (int f = 0; f < 250; ++f) {
    Engine::Frame(kStep);
    // Starts at 1, because the first bone hangs from the anchor's centre and has no bone above it
    // to compare with.
    for (int i = 1; i < kBones; ++i) {
      const Vector3 top = bodies[static_cast<size_t>(i)]->transform()->TransformPoint({0, kLength * 0.5f, 0});
      const Vector3 above =
          bodies[static_cast<size_t>(i) - 1]->transform()->TransformPoint({0, -kLength * 0.5f, 0});
      worstGap = std::max(worstGap, Vector3::Distance(top, above));
    }
  }
  EXPECT_LT(worstGap, 0.03f);
  const Vector3 end = bodies.back()->transform()->position();
  EXPECT_TRUE(Finite(end));
  // Hanging, the last bone's centre is 29.5 bone lengths down; the chain may stretch by 2 % at most.
  EXPECT_LT(Vector3::Distance(end, {0, 10, 0}), kLength * (kBones - 0.5f) * 1.02f);
}

TEST_F(PhysicsScene, ClonedJointedBodiesSimulateOnTheirOwn) {
  Handle<GameObject> top = Box("Top", {0, 5, 0}, {0.2f, 0.2f, 0.2f}, true);
  top->GetComponent<Rigidbody>()->SetIsKinematic(true);
  Handle<GameObject> bone = Box("Bone", {0, 4, 0}, {0.2f, 1, 0.2f}, true, top->transform());
  auto joint = bone->AddComponent<CharacterJoint>();
  joint->SetAnchor({0, 0.5f, 0});
  joint->SetConnectedBody(top->GetComponent<Rigidbody>());
  Steps(1);

  // The whole subtree is copied, bodies and joint included, and the copy's root is placed 5 units
  // to the side.
  Handle<GameObject> copy = Object::Instantiate(top, Vector3{5, 5, 0}, Quaternion::identity());
  Handle<Transform> copyBone = copy->transform()->GetChild(0);
  // A reference to a body inside the copied subtree must point to its copy. If it still pointed to
  // the original top, the new bone would be tied to the old chain.
  EXPECT_EQ(copyBone->GetComponent<CharacterJoint>()->connectedBody(), copy->GetComponent<Rigidbody>());
  Steps(50);
  EXPECT_NEAR(copyBone->position().x, 5.0f, 0.05f);  // hangs below its own top
  EXPECT_NEAR(copyBone->position().y, 4.0f, 0.05f);
  // The original must be unaffected by the copy; a bone pulled towards the other chain would have
  // left x = 0.
  EXPECT_NEAR(bone->transform()->position().x, 0.0f, 0.05f);
}

TEST_F(PhysicsScene, BoxAddedAtRunTimeFitsTheMeshItShows) {
  auto mesh = std::make_shared<Mesh>("Piece");
  mesh->SetVertices({{-1, 0.75f, -0.5f}, {1, 1.25f, 0.5f}, {0, 1, 0}});
  mesh->SetTriangles({0, 1, 2});
  Handle<GameObject> piece = GameObject::Create("Piece");
  piece->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  // The fit is made when the collider is added, so the mesh has to be set first. The vertices span
  // -1 to 1, 0.75 to 1.25 and -0.5 to 0.5, which gives the centre (0, 1, 0) and the size (2, 0.5,
  // 1).
  auto fitted = piece->AddComponent<BoxCollider>();
  EXPECT_TRUE(Vector3::NearlyEqual(fitted->center(), {0, 1, 0}));
  EXPECT_TRUE(Vector3::NearlyEqual(fitted->size(), {2, 0.5f, 1}));

  // A clone keeps the box even if the mesh changed since.
  mesh->SetVertices({{0, 0, 0}, {4, 4, 4}, {1, 1, 1}});
  // The mesh now spans 4 units along each axis, so a clone that fitted itself again would get (4,
  // 4, 4) and fail the check below.
  mesh->SetTriangles({0, 1, 2});
  Handle<GameObject> copy = Object::Instantiate(piece);
  EXPECT_TRUE(Vector3::NearlyEqual(copy->GetComponent<BoxCollider>()->size(), {2, 0.5f, 1}));
  // No mesh: the default unit box.
  EXPECT_EQ(GameObject::Create("Plain")->AddComponent<BoxCollider>()->size(), Vector3(1, 1, 1));
}

TEST_F(PhysicsScene, ColliderShapesFollowTheTransformScale) {
  // A parent scaled (1, 2, 1): a box doubles in height, a sphere's radius
  // takes the largest axis, an upright capsule doubles in length.
  Handle<GameObject> parent = GameObject::Create("Parent");
  parent->transform()->SetLocalScale({1, 2, 1});
  Handle<GameObject> box = Box("Box", {0, 0, 0}, {1, 1, 1}, false, parent->transform());
  Handle<GameObject> ball = GameObject::Create("Ball");
  ball->transform()->SetParent(parent->transform(), false);
  ball->transform()->SetLocalPosition({3, 0, 0});
  ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
  Handle<GameObject> bone = GameObject::Create("Bone");
  bone->transform()->SetParent(parent->transform(), false);
  bone->transform()->SetLocalPosition({6, 0, 0});
  auto capsule = bone->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.25f);
  capsule->SetHeight(1.0f);

  struct Case {
    float x;
    float top;  // where a ray from above meets the shape
  };
  // All three tops come out at 1: half of the box's doubled height, the radius 0.5 * 2, and half
  // of the capsule's length 1 * 2.
  for (const Case& c : {Case{0, 1.0f}, Case{3, 1.0f}, Case{6, 1.0f}}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({c.x, 5, 0}, {0, -1, 0}, hit, 10.0f)) << "x " << c.x;
    EXPECT_NEAR(hit.point().y, c.top, 0.02f) << "x " << c.x;
  }
  EXPECT_NEAR(box->GetComponent<BoxCollider>()->bounds().size().y, 2.0f, 1e-4f);
  // The sphere also grows along x, where the scale is 1, since it stays round and takes the
  // largest factor.
  EXPECT_NEAR(ball->GetComponent<SphereCollider>()->bounds().size().x, 2.0f, 1e-4f);
  EXPECT_NEAR(capsule->bounds().size().y, 2.0f, 1e-4f);
  // The capsule's width is still twice 0.25: the stretch along its axis does not reach the radius.
  EXPECT_NEAR(capsule->bounds().size().x, 0.5f, 1e-4f);
}

TEST_F(PhysicsScene, BadValuesAreRefused) {
  Handle<GameObject> box = Box("Box", {0, 0, 0}, {1, 1, 1}, true);
  Handle<Rigidbody> rb = box->GetComponent<Rigidbody>();
  Handle<BoxCollider> collider = box->GetComponent<BoxCollider>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A bad value from code is the caller's fault: it throws, naming the
  // property, and changes nothing.
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"Rigidbody.mass must be a finite number above 0, got nan", [&] { rb->SetMass(nan); }},
      {"Rigidbody.mass must be a finite number above 0, got -2", [&] { rb->SetMass(-2); }},
      {"Rigidbody.velocity",
       [&] {
         rb->SetVelocity({nan, 0, 0});
       }},
      {"Rigidbody.AddForce",
       [&] {
         rb->AddForce({0, nan, 0});
       }},
      {"BoxCollider.size",
       [&] {
         collider->SetSize({1, -1, 1});
       }},
      {"CapsuleCollider.direction must be 0 (x), 1 (y) or 2 (z), got 3",
       [&] { box->AddComponent<CapsuleCollider>()->SetDirection(3); }},
      {"CharacterJoint.swing1Limit", [&] { box->AddComponent<CharacterJoint>()->SetSwing1Limit({nan}); }},
      {"Physics.gravity",
       [&] {
         Physics::SetGravity({nan, 0, 0});
       }},
  };
  for (const Case& c : cases) {
    const std::string thrown = Scindra::Testing::ThrownMessage<std::invalid_argument>(c.call);
    // Looks for a part of the message, so a case can give the full text or just the property name.
    // If nothing matching is thrown, the search fails and the case is reported.
    EXPECT_NE(thrown.find(c.what), std::string::npos) << thrown;
  }
  // Layers run from 0 to 31, so 32 is the first index refused, with out_of_range and not the
  // invalid_argument of a bad value.
  EXPECT_THROW(Physics::IgnoreLayerCollision(0, 32), std::out_of_range);
  // These are the values from before the refused calls: the setters must check their input before
  // they store it.
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  EXPECT_EQ(rb->velocity(), Vector3::zero());
  EXPECT_EQ(collider->size(), Vector3(1, 1, 1));
  EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));

  // A cast that cannot be made is a query answered "nothing hit", with one line.
  LogCapture log;
  EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 0}, 1.0f).empty());  // a ray needs a direction
  // Stepping after the refused calls must log nothing further; the single line expected below is
  // the one from the cast.
  Steps(1);
  const auto lines = log.Entries();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_NE(lines[0].text.find("direction is zero"), std::string::npos);
}

}  // namespace

namespace {

// Counts the collisions its object begins.
class ContactCounter : public Script {
 public:
  // Several counters may share one total. It must be set before the first contact, and the integer
  // must outlive the steps in which contacts can begin.
  int* count = nullptr;
  void OnCollisionEnter(Collision&) override { ++*count; }
};

TEST_F(PhysicsScene, ComponentsLoadFromASceneFile) {
  // The component types must be known to the registry before the scene is built, because the file
  // refers to them by name.
  RegisterPhysicsComponents();
  const auto roots = SceneLoader::Build(SceneDocument::Parse(R"({"objects": [
    {"id": 1, "name": "Floor", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"id": 2, "name": "Top", "transform": {"position": [0, 5, 0]},
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                    {"type": "SphereCollider", "fields": {"radius": 0.1}}]},
    {"id": 3, "name": "Bone", "parent": 2, "transform": {"position": [0, -1, 0]},
     "components": [{"type": "Rigidbody", "fields": {"mass": 0.5, "constraints": "FreezeRotationY"}},
                    {"type": "BoxCollider", "fields": {"size": [0.2, 1, 0.2], "isTrigger": false}},
                    {"type": "CharacterJoint", "fields": {"connectedBody": {"object": 2}, "anchor": [0, 0.5, 0],
                                                          "swing1Limit": {"limit": 30}}}]}
  ]})",
                                                             "Rope.scene.json"));
  // Three objects but two roots: the bone names object 2 as its parent, so its position is
  // relative to it and comes to y = 5 - 1 = 4 in the world.
  ASSERT_EQ(roots.size(), 2u);
  Handle<Transform> bone = roots[1]->transform()->GetChild(0);
  EXPECT_EQ(bone->GetComponent<BoxCollider>()->size(), Vector3(0.2f, 1, 0.2f));  // as written, not fitted
  EXPECT_FLOAT_EQ(bone->GetComponent<Rigidbody>()->mass(), 0.5f);
  EXPECT_EQ(bone->GetComponent<Rigidbody>()->constraints(), RigidbodyConstraints::FreezeRotationY);
  EXPECT_FLOAT_EQ(bone->GetComponent<CharacterJoint>()->swing1Limit().limit, 30.0f);
  Steps(50);
  EXPECT_TRUE(bone->GetComponent<CharacterJoint>()->isBuilt());
  // The file gives the connected body as an object id; after loading it must be the Rigidbody on
  // that very object.
  EXPECT_EQ(bone->GetComponent<CharacterJoint>()->connectedBody(), roots[1]->GetComponent<Rigidbody>());
  EXPECT_NEAR(bone->position().y, 4.0f, 0.05f);  // hangs from the top, does not fall to the floor
}

TEST_F(PhysicsScene, LayersTheProjectSettingsKeepApartPassThroughEachOther) {
  // The pair is given by layer name. Rope is named as well but left out of the ignored list, so it
  // serves as the control that still lands.
  ProjectSettings::Apply(R"({"layers": {"9": "Rope", "10": "Ghost"},
    "ignoredLayerCollisions": [["Ghost", "Default"]]})",
                         "ProjectSettings.json");
  Floor();
  Handle<GameObject> ghost = Box("Ghost", {-2, 2, 0}, {1, 1, 1}, true);
  ghost->SetLayer(LayerMask::NameToLayer("Ghost"));
  Handle<GameObject> rope = Box("Rope", {2, 2, 0}, {1, 1, 1}, true);
  rope->SetLayer(LayerMask::NameToLayer("Rope"));
  int contacts = 0;
  // Both boxes add to the same total, so a contact reported for the ghost would raise it to 2.
  for (Handle<GameObject> go : {ghost, rope}) go->AddComponent<ContactCounter>()->count = &contacts;
  Steps(100);                                                 // 2 s
  EXPECT_LT(ghost->transform()->position().y, -5.0f);         // fell through the floor
  EXPECT_NEAR(rope->transform()->position().y, 0.5f, 0.02f);  // rests on it
  EXPECT_EQ(contacts, 1);                                     // only the rope's landing
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 0));
  // Code may change the matrix further; Engine::Reset restores "everything collides".
  Physics::IgnoreLayerCollision(9, 0);
  // Set as (9, 0) and read as (0, 9): the order of the two layers makes no difference.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 9));
  Engine::Reset();
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(10, 0));
}

// The dump writes one normal form, whatever form was read: repeated flags merge, three axis flags
// become their group name, a single name stands without a list, and an empty list becomes "None".
TEST_F(PhysicsScene, ConstraintFlagListsRoundTripThroughTheDumpAndTheLoader) {
  RegisterPhysicsComponents();
  struct Case {
    const char* written;
    RigidbodyConstraints value;
    const char* dumped;
  };
  using C = RigidbodyConstraints;
  const Case cases[] = {
      {R"(["FreezePositionZ", "FreezeRotation"])", C::FreezePositionZ | C::FreezeRotation,
       R"(["FreezePositionZ","FreezeRotation"])"},
      {R"("FreezeRotation")", C::FreezeRotation, R"("FreezeRotation")"},
      {R"(["FreezePositionX", "FreezePositionY", "FreezePositionZ"])", C::FreezePosition,
       R"("FreezePosition")"},
      {R"(["FreezePositionX", "FreezeRotationY", "FreezeRotationY"])",
       C::FreezePositionX | C::FreezeRotationY, R"(["FreezePositionX","FreezeRotationY"])"},
      {"[]", C::None, R"("None")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // Puts the JSON text into a one-object scene unchanged, so it takes hand-written and dumped
    // values alike. It resets the engine first, so the body of an earlier call is gone afterwards.
    auto load = [](const std::string& constraints) {
      Engine::Reset();
      return SceneLoader::Build(SceneDocument::Parse(R"({"objects": [{"id": 1, "name": "Body", "components": [
        {"type": "Rigidbody", "fields": {"constraints": )" +
                                                         constraints + "}}]}]}",
                                                     "Body.scene.json"))[0]
          ->GetComponent<Rigidbody>();
    };
    Handle<Rigidbody> body = load(c.written);
    EXPECT_EQ(body->constraints(), c.value);
    // Taken as text before the next load, whose reset removes the body it was read from.
    const std::string dumped = ComponentRegistry::Dump(*body)["constraints"].dump();
    EXPECT_EQ(dumped, c.dumped);
    EXPECT_EQ(load(dumped)->constraints(), c.value);  // what is written reads back the same
  }
  // A bare number, a list with one unknown name and a number inside a list are all refused as load
  // errors; the valid name beside the bad one does not save the list.
  for (const char* bad : {"120", R"(["FreezeRotation", "Freeze"])", R"([8])"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(SceneLoader::Build(SceneDocument::Parse(std::string(R"({"objects": [{"id": 1, "name": "Body",
      "components": [{"type": "Rigidbody", "fields": {"constraints": )") +
                                                             bad + "}}]}]}",
                                                         "Body.scene.json")),
                 SceneLoadError);
  }
}

}  // namespace
