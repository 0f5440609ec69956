/*
 * Builds each hand gesture as a tween sequence kept in one shared handle. TapAnim and DragAnim
 * both call Kill to end the gesture before, then Init to place and restore the hand, and only then
 * build their own sequence.
 */
#include "ui/TutrialHandController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void TutrialHandController::Awake() { ShowHand(false); }

void TutrialHandController::ShowHand(bool show) {
  if (handImage) {
    handImage->gameObject()->SetActive(show);
  } else {
    Debug::LogError("TutrialHandController on '" + gameObject()->name() + "': handImage is not set");
  }
}

void TutrialHandController::Kill() {
  ShowHand(false);
  sequence.Kill();
}

void TutrialHandController::Init(Vector3 startPos) {
  if (rectTransform) rectTransform->SetAnchoredPosition(Vector2(startPos.x, startPos.y));
  if (handImage) {
    // A finished drag leaves the picture at alpha 0, and a gesture killed midway can leave it
    // below full size, so colour and scale are both put back before the next one.
    handImage->SetColor(Color::white());
    handImage->transform()->SetLocalScale(Vector3::one());
  }
  ShowHand(true);
}

void TutrialHandController::TapAnim(Vector3 startPos) {
  Kill();
  Init(startPos);
  if (!handImage) return;
  sequence = Tweens::Sequence();
  sequence.Append(TweenScale(handImage->transform(), Vector3(0.8f, 0.8f, 0.8f), 0.5f))
      .Append(TweenScale(handImage->transform(), Vector3::one(), 0.5f));
  sequence.SetLoops(-1).SetLink(Handle<TutrialHandController>(this));
}

void TutrialHandController::DragAnim(std::vector<Vector3> path, Ease ease, float duration, int loops,
                                     std::function<void()> OnCompleteLoopes) {
  if (path.empty()) {
    Debug::LogError("TutrialHandController on '" + gameObject()->name() +
                    "': DragAnim needs at least one point");
    return;
  }
  if (!OnCompleteLoopes) {
    Debug::LogError("TutrialHandController on '" + gameObject()->name() +
                    "': DragAnim needs a completion action");
    return;
  }
  Kill();
  const Vector3 first = path.front();
  Init(first);
  if (!handImage || !rectTransform) return;
  sequence = Tweens::Sequence();
  // One pass lasts duration + 1 s: the press, the path, then the release, where Join runs the fade
  // beside the scaling. With a duration of 2 s that makes 0.5 + 2 + 0.5 = 3 s.
  sequence.Append(TweenScale(handImage->transform(), Vector3(0.8f, 0.8f, 0.8f), 0.5f))
      .Append(TweenLocalPath(rectTransform->transform(), std::move(path), duration).SetEase(ease))
      .Append(TweenScale(handImage->transform(), Vector3::one(), 0.5f))
      .Join(TweenFade(handImage, 0.0f, 0.5f));
  sequence.SetLoops(loops)
      .OnComplete(std::move(OnCompleteLoopes))
      .SetLink(Handle<TutrialHandController>(this));
}
