// Tweens of engine objects: transforms (world and local position, scale, a
// path of points), rigid bodies (moved by the physics step), colour alpha of
// materials and UI graphics. Each tween is linked to its target: once the
// object is destroyed (or the last reference to an asset is gone) the tween
// stops silently, at its next advance, without completing. Main thread only.
#pragma once

#include <concepts>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tweener.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UpdateType.h"

class Transform;

// World position of `target` to `endValue` (world units) over `duration` seconds.
Tweener TweenMove(Handle<Transform> target, Vector3 endValue, float duration);
// Local position (relative to the parent).
Tweener TweenLocalMove(Handle<Transform> target, Vector3 endValue, float duration);
// Local scale.
Tweener TweenScale(Handle<Transform> target, Vector3 endValue, float duration);
Tweener TweenScale(Handle<Transform> target, float endValue, float duration);
// World / local position along `path`: straight segments from the position at
// the start through every point in order, at constant speed.
Tweener TweenPath(Handle<Transform> target, std::vector<Vector3> path, float duration);
Tweener TweenLocalPath(Handle<Transform> target, std::vector<Vector3> path, float duration);

// A rigid body's position, carried out by physics: the tween advances once per
// physics step (UpdateType::Fixed, by the fixed step) and hands each position
// to MovePosition, so the body sweeps there and pushes what is in the way.
// Starts from the body's simulated position.
template <class TBody>
requires requires(TBody& b, const Vector3& v) {
  { b.position() } -> std::convertible_to<Vector3>;
  b.MovePosition(v);
}
Tweener TweenMove(Handle<TBody> body, Vector3 endValue, float duration) {
  return Tweens::To(
             [body]() -> Vector3 {
               TBody* b = body.Get();
               return b ? Vector3(b->position()) : Vector3::zero();
             },
             [body](Vector3 v) {
               if (TBody* b = body.Get()) b->MovePosition(v);
             },
             endValue, duration)
      .SetUpdate(UpdateType::Fixed)
      .SetLink([body] { return body.IsValid(); });
}

// The alpha of a UI graphic (a component with color() / SetColor(Color)),
// other channels as they are at each step.
template <class TGraphic>
requires requires(TGraphic& g, const Color& c) {
  { g.color() } -> std::convertible_to<Color>;
  g.SetColor(c);
}
Tweener TweenFade(Handle<TGraphic> graphic, float endAlpha, float duration) {
  return Tweens::ToAlpha<Color>(
             [graphic]() -> Color {
               TGraphic* g = graphic.Get();
               return g ? Color(g->color()) : Color();
             },
             [graphic](Color c) {
               if (TGraphic* g = graphic.Get()) g->SetColor(c);
             },
             endAlpha, duration)
      .SetLink([graphic] { return graphic.IsValid(); });
}

// The alpha of a material's main colour. The tween holds the material only
// weakly: once nobody else uses the material the tween stops.
template <class TMaterial>
requires requires(TMaterial& m, const Color& c) {
  { m.color() } -> std::convertible_to<Color>;
  m.SetColor(c);
}
Tweener TweenFade(const std::shared_ptr<TMaterial>& material, float endAlpha, float duration) {
  std::weak_ptr<TMaterial> weak = material;
  return Tweens::ToAlpha<Color>(
             [weak]() -> Color {
               auto m = weak.lock();
               return m ? Color(m->color()) : Color();
             },
             [weak](Color c) {
               if (auto m = weak.lock()) m->SetColor(c);
             },
             endAlpha, duration)
      .SetLink([weak] { return !weak.expired(); });
}
