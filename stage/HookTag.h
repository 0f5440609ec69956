// The tag that marks every collider object of the crane hook.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"

inline constexpr const char* kHookTag = "Hook";

// The object of the other collider of a solid contact carries the hook's tag.
inline bool IsHookObject(const Collision& collision) {
  const Handle<GameObject> other = collision.gameObject();
  return other && other->CompareTag(kHookTag);
}
