/*
 * Creates a nested chain of numbered bone objects and finds such a chain again by name. Both
 * functions build a bone's name from the prefix and its index and step down one level per bone, so
 * the naming and nesting in one must match the other.
 */
#include "engine/core/BoneChain.h"

#include "engine/core/GameObject.h"
#include "engine/log/Checks.h"
#include "engine/math/Finite.h"

std::vector<Handle<Transform>> CreateBoneChain(const Handle<Transform>& root,
                                               std::span<const Vector3> localPositions,
                                               const BoneChainDef& def) {
  // Everything is checked before the first bone exists: no half-made chain.
  Check::Argument(static_cast<bool>(root), "CreateBoneChain: the root is empty (destroyed or never set)");
  if (def.layer) Check::Index(*def.layer, 32, "CreateBoneChain: layer");
  Check::Argument(Finite(def.bend), "CreateBoneChain: the bend is not finite");
  for (size_t i = 0; i < localPositions.size(); ++i)
    Check::Argument(Finite(localPositions[i]), [&] {
      return "CreateBoneChain: the local position of bone " + std::to_string(i) + " is not finite";
    });
  std::vector<Handle<Transform>> bones;
  bones.reserve(localPositions.size());
  Handle<Transform> parent = root;
  for (size_t i = 0; i < localPositions.size(); ++i) {
    const Handle<GameObject> bone = GameObject::Create(def.namePrefix + std::to_string(i));
    if (def.layer) bone->SetLayer(*def.layer);
    Transform& t = *bone->transform();
    t.SetParent(parent, false);
    t.SetLocalPosition(localPositions[i]);
    // Each bone inherits the rotation of those above it, so the bend adds up: with 10 degrees
    // about one axis, bones 0 to 3 stand at 0, 10, 20 and 30 degrees relative to the root.
    if (i > 0) t.SetLocalRotation(def.bend);
    bones.push_back(bone->transform());
    parent = bone->transform();
  }
  return bones;
}

std::vector<Handle<Transform>> FindBoneChain(const Handle<Transform>& root, std::string_view prefix) {
  std::vector<Handle<Transform>> bones;
  if (!root) return bones;
  const std::string name(prefix);
  // The number of bones found so far is the index of the next: once bone 0 is stored the size is
  // 1, so the search below it is for prefix + "1".
  for (Handle<Transform> bone = root->Find(name + "0"); bone;
       bone = bone->Find(name + std::to_string(bones.size()))) {
    bones.push_back(bone);
  }
  return bones;
}
