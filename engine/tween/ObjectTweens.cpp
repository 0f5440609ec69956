/*
 * Connects Transform properties to the generic tweens in Tweens. Each function supplies a getter
 * and a setter for one property, and Linked then ties the resulting tween to the life of its
 * target. The closures keep a handle instead of a pointer and resolve it at each call, so an
 * object destroyed in mid-tween is noticed.
 */
#include "engine/tween/ObjectTweens.h"

#include <utility>

#include "engine/core/Transform.h"

namespace {

// Reads return zero for a destroyed target; the link stops the tween before
// any write could reach it.
Tweener Linked(Handle<Transform> target, Tweener tween) {
  // The predicate holds its own copy of the handle, so it stays usable after the caller's handle
  // is gone.
  return tween.SetLink([target] { return target.IsValid(); });
}

}  // namespace

Tweener TweenMove(Handle<Transform> target, Vector3 endValue, float duration) {
  return Linked(target, Tweens::To(
                            [target] {
                              // Resolved anew on each read; a pointer kept from the creation of
                              // the tween could dangle later.
                              Transform* t = target.Get();
                              return t ? t->position() : Vector3::zero();
                            },
                            [target](Vector3 v) {
                              if (Transform* t = target.Get()) t->SetPosition(v);
                            },
                            endValue, duration));
}

Tweener TweenLocalMove(Handle<Transform> target, Vector3 endValue, float duration) {
  // Same scheme as TweenMove, but reads and writes both use the local position. The two must stay
  // in the same space, or the start value would not match what is written.
  return Linked(target, Tweens::To(
                            [target] {
                              Transform* t = target.Get();
                              return t ? t->localPosition() : Vector3::zero();
                            },
                            [target](Vector3 v) {
                              if (Transform* t = target.Get()) t->SetLocalPosition(v);
                            },
                            endValue, duration));
}

Tweener TweenScale(Handle<Transform> target, Vector3 endValue, float duration) {
  return Linked(target, Tweens::To(
                            [target] {
                              // The zero for a dead target is only a placeholder for the getter's
                              // return value; the setter below writes nothing in that case.
                              Transform* t = target.Get();
                              return t ? t->localScale() : Vector3::zero();
                            },
                            [target](Vector3 v) {
                              if (Transform* t = target.Get()) t->SetLocalScale(v);
                            },
                            endValue, duration));
}

Tweener TweenScale(Handle<Transform> target, float endValue, float duration) {
  // Uniform scale: an endValue of 2 becomes (2, 2, 2). Linking happens in the overload called
  // here, so it is not repeated.
  return TweenScale(target, Vector3(endValue, endValue, endValue), duration);
}

Tweener TweenPath(Handle<Transform> target, std::vector<Vector3> path, float duration) {
  // The points are taken by value and moved on into the tween, so the caller's own vector may
  // change afterwards without affecting the path.
  return Linked(target, Tweens::ToPath(
                            [target] {
                              Transform* t = target.Get();
                              return t ? t->position() : Vector3::zero();
                            },
                            [target](Vector3 v) {
                              if (Transform* t = target.Get()) t->SetPosition(v);
                            },
                            std::move(path), duration));
}

Tweener TweenLocalPath(Handle<Transform> target, std::vector<Vector3> path, float duration) {
  // The points are in the parent's space here, since both closures use the local position.
  return Linked(target, Tweens::ToPath(
                            [target] {
                              Transform* t = target.Get();
                              return t ? t->localPosition() : Vector3::zero();
                            },
                            [target](Vector3 v) {
                              if (Transform* t = target.Get()) t->SetLocalPosition(v);
                            },
                            std::move(path), duration));
}
