// The object helpers: one coordinate of a transform's or a UI rectangle's
// position, one component of a velocity (NaN refused with its own message),
// the distance from the origin, and the list and array reads.
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/log/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "stage/ListExtentions.h"
#include "stage/RectTransformExtensions.h"
#include "stage/RigidBodyExtensions.h"
#include "stage/TransformExtensions.h"
#include "stage/Vector3Extensions.h"
#include "tests/FreshEngineTest.h"

namespace {

using ObjectHelpers = FreshEngineTest;

TEST_F(ObjectHelpers, TransformCoordinatesAreWorldPositions) {
  Handle<GameObject> parent = GameObject::Create("Parent");
  // Offset and scale make local and world coordinates differ on every axis. A helper that wrote
  // the local x would miss: local x = 5 is world 10 + 2 * 5 = 20, not the 5 the first row asks
  // for.
  parent->transform()->SetPosition({10, 20, 30});
  parent->transform()->SetLocalScale({2, 2, 2});
  Handle<GameObject> child = GameObject::Create("Child");
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({1, 1, 1});  // world (12, 22, 32)
  Transform& t = *child->transform();

  struct Case {
    void (*op)(Transform&, float);
    float value;
    Vector3 expected;
  };
  // The rows share one transform and each starts where the row before left it, so their order
  // matters. x goes 12, 5, 6.5; y goes 22, -1, 2; z goes 32, 0, -4. Each expected vector also
  // shows that the other two coordinates stayed put.
  const Case cases[] = {
      {TransformExtensions::SetPosX, 5, {5, 22, 32}},  {TransformExtensions::SetPosY, -1, {5, -1, 32}},
      {TransformExtensions::SetPosZ, 0, {5, -1, 0}},   {TransformExtensions::AddPosX, 1.5f, {6.5f, -1, 0}},
      {TransformExtensions::AddPosY, 3, {6.5f, 2, 0}}, {TransformExtensions::AddPosZ, -4, {6.5f, 2, -4}},
  };
  // Compared by distance with a tolerance, because a world position is turned into a local one
  // through the parent's scale and offset and back again, which may round.
  for (const Case& c : cases) {
    c.op(t, c.value);
    EXPECT_NEAR(Vector3::Distance(t.position(), c.expected), 0.0f, 1e-4f)
        << t.position().x << " " << t.position().y << " " << t.position().z;
  }
}

TEST_F(ObjectHelpers, RectanglePositionsAnchoredAnd3DAnchored) {
  Handle<GameObject> go = GameObject::Create("Panel");
  Handle<RectTransform> rect = go->AddComponent<RectTransform>();
  RectTransform& r = *rect;
  // Running totals: x = 40 + 2 = 42 and y = -10 + 5 = -5.
  RectTransformExtensions::SetAnchoredPositionX(r, 40);
  RectTransformExtensions::SetAnchoredPositionY(r, -10);
  RectTransformExtensions::AddAnchoredPositionX(r, 2);
  RectTransformExtensions::AddAnchoredPositionY(r, 5);
  EXPECT_EQ(r.anchoredPosition(), Vector2(42, -5));
  // Continues from the anchored position (42, -5) left above: z = 7 + 1 = 8, x = 42 - 2 = 40, y =
  // 100 + 1 = 101. The x step gives 40 only if the 3D helpers read what the 2D ones wrote.
  RectTransformExtensions::SetAnchoredPosition3DZ(r, 7);
  RectTransformExtensions::AddAnchoredPosition3DZ(r, 1);
  RectTransformExtensions::AddAnchoredPosition3DX(r, -2);
  RectTransformExtensions::SetAnchoredPosition3DY(r, 100);
  RectTransformExtensions::AddAnchoredPosition3DY(r, 1);
  EXPECT_EQ(r.anchoredPosition3D(), Vector3(40, 101, 8));
  RectTransformExtensions::SetAnchoredPosition3DX(r, 3);
  EXPECT_EQ(r.anchoredPosition(), Vector2(3, 101)) << "the 3D anchored position shares x and y";

  // From here on the transform's world position is meant, not the anchored one. On each axis the
  // Set comes before its Add, so the expected sums do not depend on where the anchored calls above
  // left the rectangle.
  RectTransformExtensions::SetPosZ(r, 2);
  RectTransformExtensions::AddPosZ(r, 0.5f);
  EXPECT_FLOAT_EQ(go->transform()->position().z, 2.5f);
  RectTransformExtensions::SetPosX(r, 1);
  RectTransformExtensions::AddPosX(r, 1);
  RectTransformExtensions::SetPosY(r, 4);
  RectTransformExtensions::AddPosY(r, -1);
  EXPECT_FLOAT_EQ(go->transform()->position().x, 2.0f);
  EXPECT_FLOAT_EQ(go->transform()->position().y, 3.0f);
}

TEST_F(ObjectHelpers, VelocityComponentsAndNaNRefused) {
  Handle<GameObject> go = GameObject::Create("Box");
  go->AddComponent<BoxCollider>();
  Handle<Rigidbody> rb = go->AddComponent<Rigidbody>();
  rb->SetVelocity({1, 2, 3});
  // Only x and z are written here, so the 2 in the middle of the next expectation is the y of the
  // starting velocity, kept by both calls.
  RigidBodyExtensions::SetVelocityX(*rb, -4);
  RigidBodyExtensions::SetVelocityZ(*rb, 9);
  EXPECT_EQ(rb->velocity(), Vector3(-4, 2, 9));
  RigidBodyExtensions::SetVelocityY(*rb, 0.5f);
  EXPECT_EQ(rb->velocity(), Vector3(-4, 0.5f, 9));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    void (*op)(Rigidbody&, float);
    const char* message;
  };
  // All three cases use the same body, whose last valid velocity is (-4, 0.5, 9). A NaN let
  // through by one case would also spoil the comparison in the following ones, since NaN equals
  // nothing.
  for (const Case& c : {Case{RigidBodyExtensions::SetVelocityX, "RigidBody.velocity.x is NaN"},
                        Case{RigidBodyExtensions::SetVelocityY, "RigidBody.velocity.y is NaN"},
                        Case{RigidBodyExtensions::SetVelocityZ, "RigidBody.velocity.z is NaN"}}) {
    // A new capture for every case, opened before the call, so that the count of one below covers
    // this call alone.
    LogCapture log;
    c.op(*rb, nan);
    EXPECT_EQ(rb->velocity(), Vector3(-4, 0.5f, 9)) << c.message;
    // Must stop the test when it fails: the two lines after it read entry 0, which an empty log
    // does not have.
    ASSERT_EQ(log.Entries().size(), 1u) << c.message;
    EXPECT_EQ(log.Entries()[0].text, c.message);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
  }
}

TEST_F(ObjectHelpers, DistanceFromZero) {
  // 9 + 16 + 144 = 169, whose root is 13; all three components count. The last case shows that a
  // negative coordinate still gives a positive distance.
  EXPECT_FLOAT_EQ(Vector3Extensions::DistanceFromZero({3, 4, 12}), 13.0f);
  EXPECT_FLOAT_EQ(Vector3Extensions::DistanceFromZero({0, 0, 0}), 0.0f);
  EXPECT_FLOAT_EQ(Vector3Extensions::DistanceFromZero({-2, 0, 0}), 2.0f);
}

TEST_F(ObjectHelpers, ClampIndexAndIsLast) {
  const std::vector<std::string> three{"a", "b", "c"};
  const std::vector<std::string> none;
  struct Case {
    int32_t index;
    const char* clamped;
    bool last;
  };
  // ClampIndex pulls an index to the nearest end: 7 becomes 2 ("c") and -2 becomes 0 ("a"). IsLast
  // does not clamp first, so 3 reads as "c" and yet is not last; only 2, the count less one, is.
  for (const Case& c : {Case{7, "c", false}, Case{-2, "a", false}, Case{0, "a", false}, Case{1, "b", false},
                        Case{2, "c", true}, Case{3, "c", false}}) {
    EXPECT_EQ(ListExtentions::ClampIndex(three, c.index), c.clamped) << c.index;
    EXPECT_EQ(ListExtentions::IsLast(three, c.index), c.last) << c.index;
  }
  // An empty list has no end to clamp to. A default-constructed element is expected instead of a
  // throw, such as 0 for a list of int.
  EXPECT_EQ(ListExtentions::ClampIndex(none, 0), "");
  EXPECT_EQ(ListExtentions::ClampIndex(std::vector<int>{}, 5), 0);
  // The count less one is -1 for an empty list, so -1 passes as the last index while 0 and above
  // do not. Callers cannot take a true result as proof that an element exists.
  EXPECT_TRUE(ListExtentions::IsLast(none, -1));
  for (int32_t index : {0, 1, 5}) EXPECT_FALSE(ListExtentions::IsLast(none, index)) << index;
}

TEST_F(ObjectHelpers, CheckedReadsOfListsAndArrays) {
  const std::vector<int> list{10, 20, 30};
  const std::array<int, 3> array{10, 20, 30};
  // The indices sit on both sides of each end of a three-element sequence: -1 and 0 at the front,
  // 2 and 3 at the back, and 100 far outside.
  for (int32_t index : {-1, 0, 2, 3, 100}) {
    const bool inside = index >= 0 && index < 3;
    // -7 is neither an element nor 0, so a failed read that left its output untouched would show.
    // A miss has to overwrite the output with 0.
    int fromList = -7, fromArray = -7;
    EXPECT_EQ(ListExtentions::TryGetValue(list, index, fromList), inside) << index;
    EXPECT_EQ(ListExtentions::TryGetValue(array, index, fromArray), inside) << index;
    EXPECT_EQ(fromList, inside ? list[static_cast<size_t>(index)] : 0) << index;
    EXPECT_EQ(fromArray, fromList) << index;
    EXPECT_EQ(ListExtentions::IsIndexOutOfRange(list, index), !inside) << index;
    EXPECT_EQ(ListExtentions::IsIndexOutOfRange(array, index), !inside) << index;
  }
}

TEST_F(ObjectHelpers, RandomPicksCoverEveryElementAndHandBackTheIndex) {
  const std::vector<int> list{10, 20, 30, 40};
  const std::array<int, 4> array{10, 20, 30, 40};
  std::array<int, 4> seenList{}, seenArray{};
  for (int n = 0; n < 400; ++n) {
    // Reset to an invalid index in each round, so a list pick that failed to hand back its index
    // is stopped by the range check before the index is used.
    int32_t index = -1;
    const int value = ListExtentions::GetRandom(list, index);
    ASSERT_TRUE(index >= 0 && index < 4);
    EXPECT_EQ(value, list[static_cast<size_t>(index)]);
    ++seenList[static_cast<size_t>(index)];
    const int fromArray = ListExtentions::GetRandom(array, index);
    EXPECT_EQ(fromArray, array[static_cast<size_t>(index)]);
    ++seenArray[static_cast<size_t>(index)];
    // This overload gives no index, so the value can only be checked for being one of 10, 20, 30
    // and 40.
    const int plain = ListExtentions::GetRandom(list);
    EXPECT_TRUE(plain % 10 == 0 && plain >= 10 && plain <= 40);
  }
  for (int k = 0; k < 4; ++k) {
    // With 400 even draws over four elements each is expected about 100 times, with a standard
    // deviation near 8.7. The bound of 50 lies more than five deviations below, so chance alone
    // hardly ever fails it.
    EXPECT_GT(seenList[static_cast<size_t>(k)], 50) << k;
    EXPECT_GT(seenArray[static_cast<size_t>(k)], 50) << k;
  }
  // Unlike ClampIndex, a random pick from an empty list has no fallback value and must throw.
  EXPECT_THROW(ListExtentions::GetRandom(std::vector<int>{}), std::out_of_range);
}

}  // namespace
