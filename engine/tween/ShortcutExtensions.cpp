/*
 * Builds tweens that move or scale a Transform, straight to an end value or along a path, each
 * from a getter and a setter handed to DOTween. The lambdas hold a copy of the handle and resolve
 * it at each call, so no raw pointer is kept between frames. Linked then ties the tween's life to
 * the target.
 */
#include "engine/tween/ShortcutExtensions.h"

#include <utility>

#include "engine/core/Transform.h"

namespace {

// Reads return zero for a destroyed target; the link stops the tween before
// any write could reach it.
Tweener Linked(Handle<Transform> target, Tweener tween) {
  // TweenCore::Advance tests this before the delay, startup and any value, so a tween whose target
  // has gone dies without firing callbacks, even while its delay is still running.
  return tween.SetLink([target] { return target.IsValid(); });
}

}  // namespace

Tweener DOMove(Handle<Transform> target, Vector3 endValue, float duration) {
  return Linked(target, DOTween::To(
                            [target] {
                              Transform* t = target.Get();
                              return t ? t->position() : Vector3::zero();
                            },
                            [target](Vector3 v) {
                              // The null check is still needed: the link is tested once per
                              // advance, and an onStart callback running after that test can
                              // destroy the target before the first value is written.
                              if (Transform* t = target.Get()) t->SetPosition(v);
                            },
                            endValue, duration));
}

Tweener DOLocalMove(Handle<Transform> target, Vector3 endValue, float duration) {
  return Linked(target, DOTween::To(
                            [target] {
                              Transform* t = target.Get();
                              return t ? t->localPosition() : Vector3::zero();
                            },
                            [target](Vector3 v) {
                              if (Transform* t = target.Get()) t->SetLocalPosition(v);
                            },
                            endValue, duration));
}

Tweener DOScale(Handle<Transform> target, Vector3 endValue, float duration) {
  return Linked(target, DOTween::To(
                            [target] {
                              Transform* t = target.Get();
                              return t ? t->localScale() : Vector3::zero();
                            },
                            [target](Vector3 v) {
                              if (Transform* t = target.Get()) t->SetLocalScale(v);
                            },
                            endValue, duration));
}

Tweener DOScale(Handle<Transform> target, float endValue, float duration) {
  // One factor for all axes: 2 becomes (2, 2, 2), and the vector overload supplies the reading,
  // writing and link.
  return DOScale(target, Vector3(endValue, endValue, endValue), duration);
}

// The points are taken by value and moved on, so the caller may change or drop its own vector
// while the tween runs.
Tweener DOPath(Handle<Transform> target, std::vector<Vector3> path, float duration) {
  return Linked(target, DOTween::ToPath(
                            [target] {
                              Transform* t = target.Get();
                              return t ? t->position() : Vector3::zero();
                            },
                            [target](Vector3 v) {
                              if (Transform* t = target.Get()) t->SetPosition(v);
                            },
                            std::move(path), duration));
}

Tweener DOLocalPath(Handle<Transform> target, std::vector<Vector3> path, float duration) {
  return Linked(target, DOTween::ToPath(
                            [target] {
                              Transform* t = target.Get();
                              return t ? t->localPosition() : Vector3::zero();
                            },
                            [target](Vector3 v) {
                              if (Transform* t = target.Get()) t->SetLocalPosition(v);
                            },
                            std::move(path), duration));
}
