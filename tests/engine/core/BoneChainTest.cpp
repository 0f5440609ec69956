// A rope's skeleton made and found again: bones nested parent to child, named
// by index, bent after the first; bad input makes no bone at all.
#include <cmath>
#include <stdexcept>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/BoneChain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace {

using BoneChainTest = EngineTest;

size_t LiveObjects() { return Object::FindObjectsOfType<Transform>().size(); }

TEST_F(BoneChainTest, BonesNestInOrderAndAreFoundAgainByName) {
  const Handle<GameObject> rope = GameObject::Create("Rope");
  rope->transform()->SetPosition({1, 0, 0});
  const std::vector<Vector3> positions = {{0, 0, 0}, {0, 0.5f, 0}, {0, 0.5f, 0}};
  BoneChainDef def;
  def.namePrefix = "Seg";
  def.layer = 9;
  def.bend = Quaternion::Euler(0, 0, 90);
  const std::vector<Handle<Transform>> bones = CreateBoneChain(rope->transform(), positions, def);
  ASSERT_EQ(bones.size(), 3u);
  for (size_t i = 0; i < bones.size(); ++i) {
    EXPECT_EQ(bones[i]->name(), "Seg" + std::to_string(i));
    EXPECT_EQ(bones[i]->parent(), i == 0 ? rope->transform() : bones[i - 1]);
    EXPECT_EQ(bones[i]->localPosition(), positions[i]);
    EXPECT_EQ(bones[i]->gameObject()->layer(), 9);
    EXPECT_EQ(bones[i]->localRotation(), i == 0 ? Quaternion::identity() : def.bend) << i;
  }
  // The bend of bone 1 turns the last bone's offset from +y to -x.
  EXPECT_NEAR(bones[2]->position().x, 1.0f - 0.5f, 1e-5f);
  EXPECT_NEAR(bones[2]->position().y, 0.5f, 1e-5f);

  EXPECT_EQ(FindBoneChain(rope->transform(), "Seg"), bones);
  EXPECT_TRUE(FindBoneChain(rope->transform()).empty()) << "no bone named Bone0";
  EXPECT_TRUE(FindBoneChain({}).empty());
  // The walk ends at the first missing bone.
  Object::DestroyImmediate(bones[2]->gameObject());
  EXPECT_EQ(FindBoneChain(rope->transform(), "Seg").size(), 2u);
}

TEST_F(BoneChainTest, BadInputMakesNoBone) {
  const Handle<GameObject> rope = GameObject::Create("Rope");
  const size_t before = LiveObjects();
  const std::vector<Vector3> bad = {{0, 0, 0}, {0, std::nanf(""), 0}};
  EXPECT_THROW(CreateBoneChain(rope->transform(), bad), std::invalid_argument);
  BoneChainDef outOfRange;
  outOfRange.layer = 32;
  const std::vector<Vector3> good = {{0, 0, 0}, {0, 1, 0}};
  EXPECT_THROW(CreateBoneChain(rope->transform(), good, outOfRange), std::out_of_range);
  EXPECT_THROW(CreateBoneChain({}, good), std::invalid_argument);
  EXPECT_EQ(LiveObjects(), before);
  EXPECT_TRUE(CreateBoneChain(rope->transform(), {}).empty());
}

}  // namespace
