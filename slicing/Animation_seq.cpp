/*
 * Plays the swipe trail through one object that is switched on and off. SetAnimation shows it,
 * rewinds frameIndex and lays it along the swipe; the fixed step then calls NextFrame, which moves
 * through the textures until it hides the object again. Later swipes reuse the same object and
 * restart the count.
 */
#include "slicing/Animation_seq.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

void Animation_seq::Start() {
  frameIndex = 20;
  rendererMy = GetComponent<MeshRenderer>();
  gameObject()->SetActive(false);
}

void Animation_seq::SetAnimation(const Vector3& startPos, const Vector3& endPos) {
  gameObject()->SetActive(true);
  frameIndex = 0;
  const Vector2 start(startPos.x, startPos.y);
  const Vector2 end(endPos.x, endPos.y);
  ScaleAnimation(start, end);
  TranslateAnimation(startPos, endPos);
  RotateAnimation(start, end);
}

void Animation_seq::ScaleAnimation(const Vector2& startPos, const Vector2& endPos) {
  // A swipe of length 14 gives a scale of 2, so the 7-unit quad becomes 14 units long.
  transform()->SetLocalScale(Vector3((endPos - startPos).magnitude() / 7.0f, 1.0f, 1.0f));
}

void Animation_seq::TranslateAnimation(const Vector3& startPos, const Vector3& endPos) {
  transform()->SetPosition(Vector3((startPos.x + endPos.x) * 0.5f, (startPos.y + endPos.y) * 0.5f, 0.0f));
}

void Animation_seq::RotateAnimation(const Vector2& startPos, const Vector2& endPos) {
  const float a = Vector2::SignedAngle(Vector2(0.0f, 1.0f), startPos - endPos);
  transform()->SetRotation(Quaternion::Euler(a, -90.0f, 90.0f));
}

void Animation_seq::NextFrame() {
  // With 3 frames, indices 0 to 5 show textures and index 6 (6 / 2 = 3) hides the object.
  if (static_cast<size_t>(frameIndex / 2) >= frames.size()) {
    gameObject()->SetActive(false);
    return;
  }
  // The texture changes on even indices only; the count also advances without a renderer, so the
  // object still hides.
  if (frameIndex % 2 == 0 && rendererMy) {
    if (const std::shared_ptr<Material> material = rendererMy->sharedMaterial())
      material->SetTexture("_MainTex", frames[static_cast<size_t>(frameIndex / 2)]);
  }
  ++frameIndex;
}
