// A rope's skeleton: bone objects nested parent to child, bone 0 under the
// rope's own object, each next bone a child of the one before. The rope built
// in code, the engine's ProceduralRope and the demos make it with
// CreateBoneChain; components that move a rope's bones find it again by name
// with FindBoneChain. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

struct BoneChainDef {
  std::string namePrefix = "Bone";  // bone i is named namePrefix + i
  std::optional<int32_t> layer;     // none: the layer GameObject::Create gives
  // The local rotation of every bone but the first (a bend along the chain);
  // the first stays at rest, so the chain starts where its root is.
  Quaternion bend = Quaternion::identity();
};

// One bone object per entry of `localPositions` (each relative to its parent
// bone, the first to `root`), in the active scene, nested below `root`.
// Returns their transforms in chain order (empty for no positions). An empty
// `root`, a non-finite position or bend is std::invalid_argument and a layer
// outside 0 ... 31 std::out_of_range, before any bone is made.
std::vector<Handle<Transform>> CreateBoneChain(const Handle<Transform>& root,
                                               std::span<const Vector3> localPositions,
                                               const BoneChainDef& def = {});

// The chain below `root` as CreateBoneChain names it: the child of `root`
// named prefix + "0", then its child prefix + "1", and so on up to the first
// bone missing. Empty for an empty root or when there is no bone 0.
std::vector<Handle<Transform>> FindBoneChain(const Handle<Transform>& root, std::string_view prefix = "Bone");
