// Transform math and the tree: parenting that keeps the world pose, rotation
// about a point, lossy scale, conversions, names and children.
#include <cmath>
#include <functional>

#include "CoreTestSupport.h"
#include "tests/ThrownMessage.h"

namespace {

// The tolerance absorbs the float rounding of rotations and scales; the text names the failed
// check.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class TransformTest : public EngineTest {
 protected:
  // Sets local values on an object at the root, so they are also its world values until a test
  // gives it a parent.
  Handle<Transform> Make(const char* name, Vector3 position = {}, Vector3 euler = {},
                         Vector3 scale = Vector3::one()) {
    auto t = GameObject::Create(name)->transform();
    t->SetLocalPosition(position);
    t->SetLocalEulerAngles(euler);
    t->SetLocalScale(scale);
    return t;
  }
};

TEST_F(TransformTest, ParentingKeepsOrDropsTheWorldPose) {
  auto parent = Make("parent", {1, 2, 3}, {0, 90, 0}, {2, 2, 2});
  // Parent turned 90 degrees about y (its x axis points to world -z) and scaled by 2.
  for (bool worldPositionStays : {true, false}) {
    auto child = Make("child", {5, 0, 0});
    child->SetParent(parent, worldPositionStays);
    if (worldPositionStays) {
      ExpectNear(child->position(), {5, 0, 0}, "world position kept");
      // To stay at a world scale of 1 below a parent scaled by 2, the child's local scale has to
      // become 0.5.
      ExpectNear(child->lossyScale(), {1, 1, 1}, "world scale kept");
      ExpectNear(child->forward(), {0, 0, 1}, "world rotation kept");
    } else {
      ExpectNear(child->localPosition(), {5, 0, 0}, "local position kept");
      // The local offset of 5 along x is doubled to 10 and turned to world -z, giving (1, 2, 3 -
      // 10).
      ExpectNear(child->position(), {1, 2, -7}, "moved with the parent");
    }
    // Back to the root keeps the world pose.
    const Vector3 before = child->position();
    // A null handle as the parent moves the object to the root.
    child->SetParent(Handle<Transform>(), true);
    ExpectNear(child->position(), before, "unparented");
    EXPECT_FALSE(child->parent());
  }
}

TEST_F(TransformTest, MovingTheParentMovesTheSubtree) {
  auto parent = Make("parent", {0, 0, 0});
  auto child = Make("child", {0, 1, 0});
  child->SetParent(parent, true);
  auto grandchild = Make("grandchild", {0, 2, 0});
  // The world position (0, 2, 0) is kept, so the offset from the child at (0, 1, 0) becomes (0, 1,
  // 0).
  grandchild->SetParent(child, true);
  parent->SetPosition({10, 0, 0});
  parent->Rotate(0, 0, 90);  // z: up turns to left (-x) in the left-handed frame
  // The move brings the grandchild to (10, 2, 0). The turn then takes its offset (0, 2, 0) from
  // the parent to (-2, 0, 0), which ends at (8, 0, 0).
  ExpectNear(grandchild->position(), {8, 0, 0}, "grandchild follows");
  ExpectNear(grandchild->up(), {-1, 0, 0}, "orientation follows");
  ExpectNear(child->InverseTransformPoint(grandchild->position()), {0, 1, 0}, "local offset unchanged");
}

TEST_F(TransformTest, RotateAroundMovesAndTurns) {
  auto t = Make("t", {2, 0, 0});
  t->RotateAround({1, 0, 0}, {0, 0, 1}, 90);
  // The offset from the point (1, 0, 0) is (1, 0, 0). A turn of 90 degrees about z makes it (0, 1,
  // 0), so the object lands on (1, 1, 0).
  ExpectNear(t->position(), {1, 1, 0}, "position turned about the point");
  ExpectNear(t->right(), {0, 1, 0}, "rotation turned too");
  ExpectNear(t->eulerAngles(), {0, 0, 90}, "euler");
  // A full turn in small steps comes back.
  for (int i = 0; i < 36; ++i) t->RotateAround({1, 0, 0}, {0, 0, 1}, 10);
  // Rounding errors add up over the 36 steps, so this check allows ten times the usual tolerance.
  ExpectNear(t->position(), {1, 1, 0}, "full turn", 1e-3f);
}

TEST_F(TransformTest, LossyScaleAndConversions) {
  auto parent = Make("parent", {0, 0, 0}, {0, 0, 0}, {2, 3, 4});
  auto child = Make("child", {1, 1, 1}, {0, 0, 0}, {0.5f, 2, 1});
  child->SetParent(parent, false);
  // Without rotation the scales multiply per axis: 2 * 0.5, 3 * 2 and 4 * 1.
  ExpectNear(child->lossyScale(), {1, 6, 4}, "product of scales");
  ExpectNear(child->position(), {2, 3, 4}, "scaled offset");
  const Vector3 p{0.3f, -2, 5};
  ExpectNear(child->InverseTransformPoint(child->TransformPoint(p)), p, "point round trip");
  ExpectNear(child->TransformVector({1, 1, 1}), {1, 6, 4}, "vector scales");
  ExpectNear(child->TransformDirection({1, 0, 0}), {1, 0, 0}, "direction does not scale");
  // The two matrices must be inverses of each other, so their product is compared with the
  // identity.
  const Matrix4x4 m = child->localToWorldMatrix() * child->worldToLocalMatrix();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
  // A rotated child under a non-uniform parent: lossy scale is read along the
  // child's own axes.
  auto turned = Make("turned", {}, {0, 0, 90});
  turned->SetParent(parent, false);
  // After the turn the child's x axis lies along the parent's y axis, which is scaled by 3, and
  // its y axis along the parent's x axis, scaled by 2.
  ExpectNear(turned->lossyScale(), {3, 2, 4}, "axes swapped by the turn");
}

TEST_F(TransformTest, ChildrenOrderFindAndInvalidRequests) {
  auto root = Make("root");
  auto a = Make("a");
  auto b = Make("b");
  auto c = Make("c");
  a->SetParent(root);
  b->SetParent(root);
  c->SetParent(a);
  EXPECT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->GetChild(1), b);
  EXPECT_THROW(root->GetChild(2), std::out_of_range);
  EXPECT_THROW(root->GetChild(-1), std::out_of_range);
  // A slash descends one level per name, so c is reachable only through a.
  EXPECT_EQ(root->Find("a/c"), c);
  EXPECT_EQ(root->Find("b"), b);
  EXPECT_FALSE(root->Find("c")) << "only direct names, or paths";
  EXPECT_FALSE(root->Find("a/x"));
  // Moves b from index 1 to index 0.
  b->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_TRUE(c->IsChildOf(root));
  EXPECT_EQ(c->root(), root);

  // c is below a, which is below root, so this would make root its own ancestor.
  EXPECT_THROW(root->SetParent(c), std::logic_error);  // a cycle: refused, nothing moves
  EXPECT_FALSE(root->parent());
  EXPECT_TRUE(c->IsChildOf(root));
}

TEST_F(TransformTest, NonFiniteValuesAreRefused) {
  auto t = Make("t", {1, 2, 3});
  const float nan = std::nanf("");
  const float inf = INFINITY;
  struct Case {
    // Serves as the expected part of the exception message, which names the object and the refused
    // property.
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"Transform 't': position (nan, 0, 0)",
       [&] {
         t->SetPosition({nan, 0, 0});
       }},
      {"Transform 't': local position (0, inf, 0)",
       [&] {
         t->SetLocalPosition({0, inf, 0});
       }},
      {"Transform 't': local scale",
       [&] {
         t->SetLocalScale({0, 0, nan});
       }},
      {"Transform 't': rotation",
       [&] {
         t->SetRotation({nan, 0, 0, 1});
       }},
      {"Transform 't': local rotation", [&] { t->Rotate(nan, 0, 0); }},
      {"Transform 't': position",
       [&] {
         // The relative move is refused under the name of the world position, not of the offset
         // that was passed in.
         t->Translate({0, 0, inf});
       }},
  };
  for (const Case& c : cases) {
    const std::string thrown = Scindra::Testing::ThrownMessage<std::invalid_argument>(c.call);
    EXPECT_NE(thrown.find(c.what), std::string::npos) << thrown;
  }
  // A refused call must leave no partial change behind, so all three values are still those set at
  // the start.
  EXPECT_EQ(t->position(), Vector3(1, 2, 3));
  EXPECT_EQ(t->localScale(), Vector3::one());
  EXPECT_EQ(t->rotation(), Quaternion::identity());

  // A finite position that a parent scaled (nearly) to zero cannot reach is
  // nothing the caller could check: one error line, the child stays put.
  auto flat = Make("flat", {0, 0, 0}, {0, 0, 0}, {1, 1e-38f, 1});
  auto child = Make("child", {0, 0, 0});
  child->SetParent(flat, false);
  LogCapture log;
  // Reaching y = 5 would need a local value of 5 / 1e-38 = 5e38, which is beyond the largest float
  // of about 3.4e38.
  child->SetPosition({0, 5, 0});
  EXPECT_EQ(child->localPosition(), Vector3::zero());
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
  EXPECT_NE(log.Entries()[0].text.find("scaled to zero"), std::string::npos) << log.Entries()[0].text;
}

TEST_F(TransformTest, ActivityFollowsTheNewParent) {
  auto off = GameObject::Create("off");
  off->SetActive(false);
  auto child = GameObject::Create("child");
  child->AddComponent<Recorder>("C");
  Journal().clear();
  // The child's own flag stays on; only its state in the hierarchy changes with the parent.
  child->transform()->SetParent(off->transform());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  child->transform()->SetParent(Handle<Transform>());
  EXPECT_TRUE(child->activeInHierarchy());
  // Moving below an inactive parent and back acts like disabling and enabling. Awake does not run
  // a second time.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"C.OnDisable", "C.OnEnable"}));
}

}  // namespace
