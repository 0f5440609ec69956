// The Bullet world on its own: resting contact, contact begins, casts,
// axis freezing, joints, determinism and refused input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr float kStep = 0.02f;  // seconds, the game's fixed step

PhysicsShapeDef Box(uint64_t id, Vector3 half, bool trigger = false, int layer = 0) {
  PhysicsShapeDef s;
  s.type = PhysicsShapeDef::Type::Box;
  s.halfExtents = half;
  s.isTrigger = trigger;
  s.layer = layer;
  s.userData = id;
  return s;
}

PhysicsBodyDef BodyAt(PhysicsBodyType type, Vector3 pos, std::vector<PhysicsShapeDef> shapes) {
  PhysicsBodyDef d;
  d.type = type;
  d.position = pos;
  d.shapes = std::move(shapes);
  return d;
}

// A 10 x 1 x 10 floor whose top face is at y = 0.
PhysicsBodyId Floor(PhysicsWorld& w, uint64_t id = 1) {
  return w.CreateBody(BodyAt(PhysicsBodyType::Static, {0, -0.5f, 0}, {Box(id, {5, 0.5f, 5})}));
}

void StepMany(PhysicsWorld& w, int steps) {
  for (int i = 0; i < steps; ++i) w.Step(kStep);
}

TEST(PhysicsWorld, BoxFallingOntoStaticBoxComesToRestOnIt) {
  PhysicsWorld w;
  Floor(w);
  const PhysicsBodyId box =
      w.CreateBody(BodyAt(PhysicsBodyType::Dynamic, {0, 3, 0}, {Box(2, {0.5f, 0.5f, 0.5f})}));
  StepMany(w, 200);  // 4 s
  EXPECT_NEAR(w.Position(box).y, 0.5f, 0.02f);
  EXPECT_NEAR(w.Position(box).x, 0.0f, 1e-3f);
  EXPECT_LT(w.Velocity(box).magnitude(), 0.01f);
}

TEST(PhysicsWorld, CapsuleLyingOnItsSideRestsOnTheFloor) {
  PhysicsWorld w;
  Floor(w);
  PhysicsShapeDef capsule;
  capsule.type = PhysicsShapeDef::Type::Capsule;
  capsule.radius = 0.25f;
  capsule.height = 2.0f;  // caps included
  capsule.direction = 0;  // along x
  capsule.userData = 2;
  const PhysicsBodyId b = w.CreateBody(BodyAt(PhysicsBodyType::Dynamic, {0, 2, 0}, {capsule}));
  StepMany(w, 150);
  EXPECT_NEAR(w.Position(b).y, 0.25f, 0.02f);
  // Its round end is 1 unit from its centre.
  const auto hit = w.Raycast({3, w.Position(b).y, w.Position(b).z}, {-1, 0, 0}, 5.0f, ~0u);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.x, w.Position(b).x + 1.0f, 0.02f);
}

TEST(PhysicsWorld, CollisionAndTriggerBeginOnceEach) {
  PhysicsWorld w;
  Floor(w, 1);
  // A static trigger zone the falling box passes through on its way to the floor.
  w.CreateBody(BodyAt(PhysicsBodyType::Static, {0, 2, 0}, {Box(10, {1, 0.2f, 1}, true)}));
  const PhysicsBodyId box =
      w.CreateBody(BodyAt(PhysicsBodyType::Dynamic, {0, 4, 0}, {Box(2, {0.25f, 0.25f, 0.25f})}));

  int triggerBegins = 0, collisionBegins = 0, triggerEnds = 0;
  PhysicsContactEvent collision;
  for (int i = 0; i < 250; ++i) {
    w.Step(kStep);
    for (const PhysicsContactEvent& e : w.ContactEvents()) {
      if (!e.began) {
        triggerEnds += e.isTrigger ? 1 : 0;
        continue;
      }
      if (e.isTrigger) {
        ++triggerBegins;
        EXPECT_TRUE((e.shapeA == 10 && e.shapeB == 2) || (e.shapeA == 2 && e.shapeB == 10));
        EXPECT_TRUE(e.points.empty());
      } else {
        ++collisionBegins;
        collision = e;
      }
    }
  }
  EXPECT_EQ(triggerBegins, 1);
  EXPECT_EQ(triggerEnds, 1);  // it fell out of the zone
  ASSERT_EQ(collisionBegins, 1);
  EXPECT_NEAR(w.Position(box).y, 0.25f, 0.02f);  // the trigger did not stop it

  // The normal points from B to A; the box is above the floor.
  ASSERT_FALSE(collision.points.empty());
  const bool boxIsA = collision.shapeA == 2;
  const Vector3 normalTowardsBox = boxIsA ? collision.points[0].normal : -collision.points[0].normal;
  EXPECT_GT(normalTowardsBox.y, 0.9f);
  EXPECT_NEAR(collision.points[0].point.y, 0.0f, 0.15f);  // one step of a fast fall sinks in a little
  // Relative velocity is the impact speed (about sqrt(2 g h) with h = 3.75 m), not the rest after it.
  const float impact = boxIsA ? -collision.relativeVelocity.y : collision.relativeVelocity.y;
  EXPECT_GT(impact, 7.0f);
}

TEST(PhysicsWorld, ContactEndsWhenSeparatingAndBeginsAgain) {
  PhysicsWorld w;
  Floor(w);
  const PhysicsBodyId box =
      w.CreateBody(BodyAt(PhysicsBodyType::Dynamic, {0, 0.6f, 0}, {Box(2, {0.5f, 0.5f, 0.5f})}));
  struct Counts {
    int begins = 0, ends = 0;
  };
  auto run = [&](int steps) {
    Counts c;
    for (int i = 0; i < steps; ++i) {
      w.Step(kStep);
      for (const PhysicsContactEvent& e : w.ContactEvents()) (e.began ? c.begins : c.ends)++;
    }
    return c;
  };
  Counts c = run(50);
  EXPECT_EQ(c.begins, 1);
  EXPECT_EQ(c.ends, 0);
  w.SetVelocity(box, {0, 6, 0});  // jump off
  c = run(150);                   // and land again
  EXPECT_EQ(c.ends, 1);
  EXPECT_EQ(c.begins, 1);
  // Changing the body's shapes does not begin the contacts of those that stay.
  w.SetShapes(box, {Box(2, {0.5f, 0.5f, 0.5f}), Box(3, {0.1f, 0.1f, 0.1f}, true)});
  c = run(5);
  EXPECT_EQ(c.begins + c.ends, 0);
  w.SetBodyType(box, PhysicsBodyType::Kinematic);
  w.SetBodyType(box, PhysicsBodyType::Dynamic);
  c = run(5);
  EXPECT_EQ(c.begins + c.ends, 0);
  // A removed shape ends its contacts without an event.
  w.SetShapes(box, {});
  c = run(1);
  EXPECT_EQ(c.begins + c.ends, 0);
}

TEST(PhysicsWorld, StaticAndKinematicPairsFollowTheEngineRules) {
  // Solid static/kinematic pairs do not report; a trigger reports when one side is a body.
  struct Case {
    PhysicsBodyType a;
    bool aTrigger;
    PhysicsBodyType b;
    bool bTrigger;
    bool reports;
  };
  const Case cases[] = {
      {PhysicsBodyType::Kinematic, false, PhysicsBodyType::Static, false, false},
      {PhysicsBodyType::Kinematic, false, PhysicsBodyType::Kinematic, false, false},
      {PhysicsBodyType::Kinematic, true, PhysicsBodyType::Static, false, true},
      {PhysicsBodyType::Kinematic, false, PhysicsBodyType::Kinematic, true, true},
      {PhysicsBodyType::Static, true, PhysicsBodyType::Static, false, false},
      {PhysicsBodyType::Dynamic, false, PhysicsBodyType::Kinematic, false, true},
  };
  for (const Case& c : cases) {
    PhysicsWorld w;
    w.SetGravity({0, 0, 0});
    w.CreateBody(BodyAt(c.a, {0, 0, 0}, {Box(1, {0.5f, 0.5f, 0.5f}, c.aTrigger)}));
    w.CreateBody(BodyAt(c.b, {0.9f, 0, 0}, {Box(2, {0.5f, 0.5f, 0.5f}, c.bTrigger)}));
    int begins = 0;
    for (int i = 0; i < 5; ++i) {
      w.Step(kStep);
      for (const PhysicsContactEvent& e : w.ContactEvents()) begins += e.began ? 1 : 0;
    }
    EXPECT_EQ(begins, c.reports ? 1 : 0) << "case " << (&c - cases);
  }
}

TEST(PhysicsWorld, IgnoredLayersNeitherTouchNorReport) {
  PhysicsWorld w;
  w.CreateBody(BodyAt(PhysicsBodyType::Static, {0, -0.5f, 0}, {Box(1, {5, 0.5f, 5}, false, 3)}));
  const PhysicsBodyId box =
      w.CreateBody(BodyAt(PhysicsBodyType::Dynamic, {0, 1, 0}, {Box(2, {0.5f, 0.5f, 0.5f}, false, 4)}));
  w.IgnoreLayerCollision(4, 3);
  EXPECT_TRUE(w.GetIgnoreLayerCollision(3, 4));
  for (int i = 0; i < 60; ++i) {
    w.Step(kStep);
    EXPECT_TRUE(w.ContactEvents().empty());
  }
  EXPECT_LT(w.Position(box).y, -1.0f);  // fell through
}

TEST(PhysicsWorld, SphereCastReturnsEveryHitSortedByDistance) {
  PhysicsWorld w;
  // Made far to near so that Bullet's own order is not the sorted one.
  for (uint64_t id : {30u, 20u, 10u}) {
    w.CreateBody(BodyAt(PhysicsBodyType::Static, {static_cast<float>(id) / 5.0f, 0, 0},
                        {Box(id, {0.5f, 0.5f, 0.5f})}));
  }
  w.CreateBody(
      BodyAt(PhysicsBodyType::Static, {4, 0, 0}, {Box(40, {0.5f, 0.5f, 0.5f}, false, 5)}));  // masked out
  w.CreateBody(BodyAt(PhysicsBodyType::Static, {0, 0, 0}, {Box(50, {0.5f, 0.5f, 0.5f})}));   // at the start

  const auto hits = w.SphereCastAll({0, 0, 0}, 0.25f, {1, 0, 0}, 10.0f, ~(1u << 5));
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].shape, 50u);
  EXPECT_EQ(hits[0].distance, 0.0f);
  const uint64_t order[] = {10, 20, 30};
  for (int i = 0; i < 3; ++i) {
    const PhysicsHit& h = hits[static_cast<size_t>(i) + 1];
    EXPECT_EQ(h.shape, order[i]);
    const float face = static_cast<float>(order[i]) / 5.0f - 0.5f;  // the near face of that box
    EXPECT_NEAR(h.distance, face - 0.25f, 0.02f);
    EXPECT_NEAR(h.point.x, face, 0.02f);
    EXPECT_NEAR(h.normal.x, -1.0f, 1e-3f);
  }
  // The reach cuts the list.
  EXPECT_EQ(w.SphereCastAll({0, 0, 0}, 0.25f, {1, 0, 0}, 2.0f, ~0u).size(), 2u);
  // Triggers can be left out.
  w.CreateBody(BodyAt(PhysicsBodyType::Static, {0, 3, 0}, {Box(60, {0.5f, 0.5f, 0.5f}, true)}));
  EXPECT_EQ(w.SphereCastAll({0, 5, 0}, 0.25f, {0, -1, 0}, 3.0f, ~0u).size(), 1u);
  EXPECT_TRUE(w.SphereCastAll({0, 5, 0}, 0.25f, {0, -1, 0}, 3.0f, ~0u, false).empty());
}

TEST(PhysicsWorld, SphereCastNamesTheShapeInsideACompoundBody) {
  PhysicsWorld w;
  PhysicsShapeDef left = Box(7, {0.2f, 0.2f, 0.2f});
  left.center = {-1, 0, 0};
  PhysicsShapeDef right = Box(8, {0.2f, 0.2f, 0.2f});
  right.center = {1, 0, 0};
  w.CreateBody(BodyAt(PhysicsBodyType::Kinematic, {0, 0, 0}, {left, right}));
  const auto hits = w.SphereCastAll({1, 5, 0}, 0.1f, {0, -1, 0}, 10.0f, ~0u);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].shape, 8u);
  const auto ray = w.Raycast({-1, 5, 0}, {0, -1, 0}, 10.0f, ~0u);
  ASSERT_TRUE(ray.has_value());
  EXPECT_EQ(ray->shape, 7u);
  EXPECT_NEAR(ray->distance, 4.8f, 1e-3f);
}

TEST(PhysicsWorld, FrozenAxesDoNotMove) {
  PhysicsWorld w;
  PhysicsBodyDef d = BodyAt(PhysicsBodyType::Dynamic, {0, 5, 0}, {Box(1, {0.5f, 0.5f, 0.5f})});
  d.linearFactor = {1, 0, 1};   // y frozen: gravity does nothing
  d.angularFactor = {0, 0, 0};  // no rotation at all
  const PhysicsBodyId b = w.CreateBody(d);
  w.AddForce(b, {2, 0, 0}, PhysicsForceMode::VelocityChange);
  w.AddTorque(b, {0, 0, 5}, PhysicsForceMode::VelocityChange);
  StepMany(w, 50);
  EXPECT_FLOAT_EQ(w.Position(b).y, 5.0f);
  EXPECT_NEAR(w.Position(b).x, 2.0f, 0.01f);
  EXPECT_TRUE(Quaternion::NearlyEqual(w.Rotation(b), Quaternion::identity()));
}

TEST(PhysicsWorld, ForceModesChangeVelocityAsDocumented) {
  PhysicsWorld w;
  w.SetGravity({0, 0, 0});
  PhysicsBodyDef d = BodyAt(PhysicsBodyType::Dynamic, {0, 0, 0}, {Box(1, {0.5f, 0.5f, 0.5f})});
  d.mass = 2.0f;
  d.angularDrag = 0.0f;
  const PhysicsBodyId b = w.CreateBody(d);
  w.AddForce(b, {4, 0, 0}, PhysicsForceMode::Impulse);  // dv = 4 / 2 at once
  EXPECT_FLOAT_EQ(w.Velocity(b).x, 2.0f);
  w.AddForce(b, {100, 0, 0}, PhysicsForceMode::Force);  // dv = 100 / 2 * 0.02 over the step
  w.Step(kStep);
  EXPECT_NEAR(w.Velocity(b).x, 3.0f, 1e-4f);
  w.Step(kStep);  // forces do not carry over
  EXPECT_NEAR(w.Velocity(b).x, 3.0f, 1e-4f);
}

TEST(PhysicsWorld, DragSlowsABodyByOnePlusDragTimesStepEachStep) {
  PhysicsWorld w;
  w.SetGravity({0, 0, 0});
  PhysicsBodyDef d = BodyAt(PhysicsBodyType::Dynamic, {0, 0, 0}, {Box(1, {0.5f, 0.5f, 0.5f})});
  d.drag = 5.0f;  // per second
  const PhysicsBodyId b = w.CreateBody(d);
  w.SetVelocity(b, {10, 0, 0});
  StepMany(w, 50);
  EXPECT_NEAR(w.Velocity(b).x, 10.0f * std::pow(1.0f / (1.0f + 5.0f * kStep), 50.0f), 1e-3f);
  w.SetDamping(b, 0, 0);
  const float v = w.Velocity(b).x;
  StepMany(w, 10);
  EXPECT_NEAR(w.Velocity(b).x, v, 1e-6f);
}

TEST(PhysicsWorld, KinematicBodyPushesDynamicOne) {
  PhysicsWorld w;
  w.SetGravity({0, 0, 0});
  const PhysicsBodyId pusher =
      w.CreateBody(BodyAt(PhysicsBodyType::Kinematic, {0, 0, 0}, {Box(1, {0.5f, 0.5f, 0.5f})}));
  const PhysicsBodyId ball =
      w.CreateBody(BodyAt(PhysicsBodyType::Dynamic, {1.5f, 0, 0}, {Box(2, {0.5f, 0.5f, 0.5f})}));
  for (int i = 1; i <= 50; ++i) {
    w.SetKinematicTarget(pusher, {0.04f * static_cast<float>(i), 0, 0}, Quaternion::identity());  // 2 units/s
    w.Step(kStep);
  }
  EXPECT_NEAR(w.Position(pusher).x, 2.0f, 1e-4f);
  EXPECT_GT(w.Position(ball).x, 2.9f);
}

TEST(PhysicsWorld, SleepingBodyIsWokenAndReportedWhenAKinematicBodyArrives) {
  PhysicsWorld w;
  Floor(w);
  const PhysicsBodyId board =
      w.CreateBody(BodyAt(PhysicsBodyType::Dynamic, {0, 0.5f, 0}, {Box(2, {0.5f, 0.5f, 0.5f})}));
  StepMany(w, 150);  // 3 s at rest
  ASSERT_TRUE(w.IsSleeping(board));
  PhysicsShapeDef catcher = Box(11, {0.2f, 0.2f, 0.2f}, true);
  catcher.center = {0.6f, 0, 0};  // the catching part leads
  const PhysicsBodyId hook =
      w.CreateBody(BodyAt(PhysicsBodyType::Kinematic, {-2, 0.5f, 0}, {Box(10, {0.2f, 0.2f, 0.2f}), catcher}));
  int triggerBegins = 0, collisionBegins = 0;
  for (int i = 1; i <= 50; ++i) {
    w.SetKinematicTarget(hook, {-2.0f + 0.03f * static_cast<float>(i), 0.5f, 0}, Quaternion::identity());
    w.Step(kStep);
    for (const PhysicsContactEvent& e : w.ContactEvents()) {
      if (!e.began || (e.shapeA != 2 && e.shapeB != 2)) continue;
      (e.isTrigger ? triggerBegins : collisionBegins)++;
    }
  }
  EXPECT_EQ(triggerBegins, 1);
  EXPECT_EQ(collisionBegins, 1);
  EXPECT_GT(w.Position(board).x, 0.1f);  // pushed
}

TEST(PhysicsWorld, JointHoldsBodyAndGoesWithItsConnectedBody) {
  PhysicsWorld w;
  const PhysicsBodyId top =
      w.CreateBody(BodyAt(PhysicsBodyType::Kinematic, {0, 5, 0}, {Box(1, {0.1f, 0.1f, 0.1f})}));
  const PhysicsBodyId bone =
      w.CreateBody(BodyAt(PhysicsBodyType::Dynamic, {0, 4, 0}, {Box(2, {0.1f, 0.5f, 0.1f})}));
  PhysicsJointDef j;
  j.body = bone;
  j.connectedBody = top;
  j.anchor = {0, 0.5f, 0};            // top end of the bone
  j.connectedAnchor = {0, -0.5f, 0};  // below the top body
  j.axis = {0, 1, 0};
  j.swingAxis = {1, 0, 0};
  const PhysicsJointId joint = w.CreateJoint(j);
  w.SetVelocity(bone, {3, 0, 0});
  StepMany(w, 150);
  // The anchors stay together while the bone swings: its top end is 0.5 below the top body.
  const Vector3 topEnd = w.Position(bone) + w.Rotation(bone) * Vector3{0, 0.5f, 0};
  EXPECT_LT(Vector3::Distance(topEnd, {0, 4.5f, 0}), 0.02f);
  EXPECT_GT(Vector3::Distance(w.Position(bone), {0, 4, 0}), 0.01f);  // it does swing

  w.DestroyBody(top);
  EXPECT_FALSE(w.IsValid(joint));  // went with the body, nothing dangles
  EXPECT_FALSE(w.IsValid(top));
  StepMany(w, 25);
  EXPECT_LT(w.Position(bone).y, 3.0f);  // now falls
}

TEST(PhysicsWorld, JointWithoutConnectedBodyHoldsToTheWorld) {
  PhysicsWorld w;
  const PhysicsBodyId bone =
      w.CreateBody(BodyAt(PhysicsBodyType::Dynamic, {0, 4, 0}, {Box(2, {0.1f, 0.5f, 0.1f})}));
  PhysicsJointDef j;
  j.body = bone;
  j.anchor = {0, 0.5f, 0};
  j.connectedAnchor = {0, 4.5f, 0};  // world point
  const PhysicsJointId joint = w.CreateJoint(j);
  StepMany(w, 100);
  EXPECT_NEAR(w.Position(bone).y, 4.0f, 0.05f);
  w.DestroyJoint(joint);
  EXPECT_FALSE(w.IsValid(joint));
  StepMany(w, 25);
  EXPECT_LT(w.Position(bone).y, 3.0f);
}

TEST(PhysicsWorld, JointLimitsHoldSwingAndLopsidedTwist) {
  // A bone hanging from the world, its twist axis pointing down along it.
  struct Case {
    Vector3 spin;  // angular velocity given, radians/second
    float lowTwist, highTwist, swing;
    float minTwist, maxTwist, maxSwing;  // what the bone may reach, degrees
  };
  const Case cases[] = {
      {{8, 0, 0}, -20, 70, 20, -999, 999, 24},  // swung hard about x: stops near 20 degrees
      {{0, -6, 0}, -10, 60, 40, -14, 64, 5},    // twisted forward about the axis: stops near 60 ...
      {{0, 6, 0}, -10, 60, 40, -14, 64, 5},     // ... and backward near -10
  };
  for (const Case& c : cases) {
    PhysicsWorld w;
    w.SetGravity({0, 0, 0});
    PhysicsBodyDef d = BodyAt(PhysicsBodyType::Dynamic, {0, 4, 0}, {Box(2, {0.1f, 0.5f, 0.1f})});
    d.angularDrag = 0;
    const PhysicsBodyId bone = w.CreateBody(d);
    PhysicsJointDef j;
    j.body = bone;
    j.anchor = {0, 0.5f, 0};
    j.connectedAnchor = {0, 4.5f, 0};
    j.axis = {0, -1, 0};
    j.swingAxis = {1, 0, 0};
    j.lowTwistLimit = c.lowTwist;
    j.highTwistLimit = c.highTwist;
    j.swing1Limit = j.swing2Limit = c.swing;
    w.CreateJoint(j);
    w.SetAngularVelocity(bone, c.spin);
    float minTwist = 0, maxTwist = 0, maxSwing = 0;
    for (int i = 0; i < 100; ++i) {
      w.Step(kStep);
      const Quaternion q = w.Rotation(bone);
      const Vector3 down = q * Vector3{0, -1, 0};
      maxSwing = std::max(maxSwing, std::acos(std::clamp(-down.y, -1.0f, 1.0f)) * 57.29578f);
      // Twist: the turn about the twist axis (0, -1, 0), read from where the bone's x axis went.
      const Vector3 x = q * Vector3{1, 0, 0};
      const float twist = -std::atan2(-x.z, x.x) * 57.29578f;
      minTwist = std::min(minTwist, twist);
      maxTwist = std::max(maxTwist, twist);
    }
    const size_t index = static_cast<size_t>(&c - cases);
    EXPECT_LT(maxSwing, c.maxSwing) << "case " << index;
    EXPECT_GT(minTwist, c.minTwist) << "case " << index;
    EXPECT_LT(maxTwist, c.maxTwist) << "case " << index;
    if (c.spin.y < 0) {
      EXPECT_GT(maxTwist, c.highTwist - 10) << "case " << index;  // it did reach the limit
    }
    if (c.spin.y > 0) {
      EXPECT_LT(minTwist, c.lowTwist + 5) << "case " << index;
    }
  }
}

TEST(PhysicsWorld, BodyTurnsAboutItsCentreOfMass) {
  // A bar whose origin is at one end, held there by a joint: gravity acts at
  // the bar's middle, so it swings down and hangs below the joint.
  PhysicsWorld w;
  PhysicsShapeDef bar = Box(1, {0.5f, 0.05f, 0.05f});
  bar.center = {0.5f, 0, 0};
  PhysicsBodyDef d = BodyAt(PhysicsBodyType::Dynamic, {0, 5, 0}, {bar});
  d.angularDrag = 5.0f;
  const PhysicsBodyId b = w.CreateBody(d);
  PhysicsJointDef j;
  j.body = b;
  j.connectedAnchor = {0, 5, 0};
  j.swing1Limit = j.swing2Limit = 170.0f;
  w.CreateJoint(j);
  StepMany(w, 250);
  EXPECT_NEAR(w.Position(b).y, 5.0f, 0.02f);  // the origin stays at the joint
  const Vector3 middle = w.Position(b) + w.Rotation(b) * Vector3{0.5f, 0, 0};
  EXPECT_NEAR(middle.x, 0.0f, 0.1f);  // still swinging a little
  EXPECT_NEAR(middle.y, 4.5f, 0.02f);
  // Casts still see the bar where its shape is.
  const auto hit = w.Raycast({-1, 4.5f, 0}, {1, 0, 0}, 5.0f, ~0u);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.x, middle.x - 0.05f, 0.01f);  // the near face of the 0.1 thick bar
}

TEST(PhysicsWorld, SameInputsGiveTheSameSimulation) {
  auto simulate = [] {
    PhysicsWorld w;
    Floor(w);
    std::vector<PhysicsBodyId> ids;
    for (int i = 0; i < 20; ++i) {
      PhysicsBodyDef d = BodyAt(PhysicsBodyType::Dynamic,
                                {0.3f * static_cast<float>(i % 4), 1.0f + 1.1f * static_cast<float>(i),
                                 0.1f * static_cast<float>(i % 3)},
                                {Box(100 + static_cast<uint64_t>(i), {0.5f, 0.5f, 0.5f})});
      d.rotation = Quaternion::Euler(10.0f * static_cast<float>(i), 0, 5.0f);
      ids.push_back(w.CreateBody(d));
    }
    StepMany(w, 150);
    std::vector<float> out;
    for (PhysicsBodyId id : ids) {
      const Vector3 p = w.Position(id);
      const Quaternion q = w.Rotation(id);
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  EXPECT_EQ(simulate(), simulate());
}

TEST(PhysicsWorld, StaleIdsAreInvalidAndBadInputIsRefused) {
  PhysicsWorld w;
  const PhysicsBodyId a =
      w.CreateBody(BodyAt(PhysicsBodyType::Dynamic, {0, 0, 0}, {Box(1, {0.5f, 0.5f, 0.5f})}));
  w.DestroyBody(a);
  const PhysicsBodyId b =
      w.CreateBody(BodyAt(PhysicsBodyType::Dynamic, {0, 0, 0}, {Box(2, {0.5f, 0.5f, 0.5f})}));
  EXPECT_EQ(a.index, b.index);  // the slot is reused ...
  EXPECT_FALSE(w.IsValid(a));   // ... but the old id does not reach the new body
  EXPECT_THROW(w.Position(a), std::invalid_argument);
  w.DestroyBody(a);  // a no-op
  EXPECT_TRUE(w.IsValid(b));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto message = [&](const PhysicsBodyDef& d) {
    try {
      w.CreateBody(d);
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  PhysicsBodyDef d = BodyAt(PhysicsBodyType::Dynamic, {nan, 0, 0}, {});
  EXPECT_NE(message(d).find("position"), std::string::npos);
  d = BodyAt(PhysicsBodyType::Dynamic, {0, 0, 0}, {});
  d.mass = -1;
  EXPECT_NE(message(d).find("mass"), std::string::npos);
  d = BodyAt(PhysicsBodyType::Dynamic, {0, 0, 0}, {Box(3, {0.5f, 0.5f, 0.5f}, false, 40)});
  EXPECT_NE(message(d).find("layer"), std::string::npos);
  EXPECT_EQ(w.BodyCount(), 1u);  // nothing half-made
  EXPECT_THROW(w.SetVelocity(b, {nan, 0, 0}), std::invalid_argument);
  EXPECT_TRUE(w.SphereCastAll({nan, 0, 0}, 0.25f, {1, 0, 0}, 5, ~0u).empty());
  EXPECT_TRUE(w.SphereCastAll({0, 0, 0}, 0.25f, {0, 0, 0}, 5, ~0u).empty());
}

}  // namespace
