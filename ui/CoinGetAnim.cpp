/*
 * Plays a coin's flight as one tween sequence. OnStart records the resting place from which later
 * flights begin, and Anim chains the growth, the move and the final hide. OnStart must run first,
 * since Anim refuses to play without the rectangle it fetches.
 */
#include "ui/CoinGetAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

void CoinGetAnim::OnStart() {
  rectTransform = GetComponent<RectTransform>();
  transform()->SetLocalScale(Vector3(0, 0, 0));
  const Vector2 p = rectTransform ? rectTransform->anchoredPosition() : Vector2(0, 0);
  startPos = Vector3(p.x, p.y, 0);
}

void CoinGetAnim::Anim(std::function<void()> OnComplete) {
  if (!OnComplete) {
    Debug::LogError("CoinGetAnim on '" + gameObject()->name() +
                    "': Anim needs a completion action; nothing plays");
    return;
  }
  if (!rectTransform || !targetRT) {
    Debug::LogError("CoinGetAnim on '" + gameObject()->name() +
                    "': call OnStart and set targetRT before Anim");
    return;
  }
  const Handle<CoinGetAnim> self(this);
  const Vector2 target = targetRT->anchoredPosition();
  Sequence s = Tweens::Sequence();
  s.Append(TweenScale(transform(), Vector3(1.8f, 1.8f, 1.8f), 0.5f))
      .Append(TweenLocalMove(transform(), Vector3(target.x, target.y, 0), 0.5f))
      .AppendCallback([self, done = std::move(OnComplete)] {
        if (self) self->transform()->SetLocalScale(Vector3(0, 0, 0));
        done();
      });
  // The flight before left the coin at the target, so each new one first puts it back at startPos;
  // otherwise a second flight would grow and stay at the target.
  s.OnStart([self] {
    if (self && self->rectTransform)
      self->rectTransform->SetAnchoredPosition(Vector2(self->startPos.x, self->startPos.y));
  });
  s.SetLink(self);
}
