/*
 * Keeps a list of the enabled canvases and works out each canvas's scale, rectangle and screen
 * matrix. OnEnable and OnDisable maintain the list, which EnabledCanvases prunes and returns as a
 * sorted copy. The rectangle and the matrix both go through scaleFactor(), and nothing is cached,
 * so they follow the screen size from call to call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/log/Checks.h"
#include "engine/log/Debug.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"

namespace {
uint64_t NextSequence() {
  static uint64_t next = 0;
  return ++next;
}
std::vector<Handle<Canvas>>& Enabled() {
  static std::vector<Handle<Canvas>> canvases;
  return canvases;
}
}  // namespace

Canvas::Canvas() : sequence_(NextSequence()) {}
// A copy takes a new sequence number, so it counts as created after its source, and it joins the
// list only through its own OnEnable.
Canvas::Canvas(const Canvas& other)
    : Behaviour(other),
      renderMode(other.renderMode),
      sortingOrder(other.sortingOrder),
      scaleFactor_(other.scaleFactor_),
      sequence_(NextSequence()) {}

void Canvas::OnEnable() { Enabled().push_back(Handle<Canvas>(this)); }

void Canvas::OnDisable() {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), Handle<Canvas>(this)), list.end());
}

std::vector<Handle<Canvas>> Canvas::EnabledCanvases() {
  auto& list = Enabled();
  // Objects ended without callbacks (Engine::Reset) leave empty handles.
  list.erase(std::remove_if(list.begin(), list.end(), [](const Handle<Canvas>& c) { return !c; }),
             list.end());
  // The shared list is in enabling order, so a canvas switched off and on again moves to its end;
  // sorting restores creation order. The copy also lets canvases be enabled or disabled while the
  // caller walks the result.
  std::vector<Handle<Canvas>> result = list;
  std::sort(result.begin(), result.end(), [](const Handle<Canvas>& a, const Handle<Canvas>& b) {
    return a->creationSequence() < b->creationSequence();
  });
  return result;
}

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  if (renderMode != RenderMode::ScreenSpaceOverlay && isRootCanvas()) {
    Debug::LogWarning("Canvas '" + name() +
                      "': only screen-space overlay is supported; laid out as an overlay");
  }
}

float Canvas::scaleFactor() const {
  if (Handle<CanvasScaler> scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    return scaler->ComputeScaleFactor(static_cast<float>(Screen::width()),
                                      static_cast<float>(Screen::height()));
  }
  return scaleFactor_;
}

void Canvas::SetScaleFactor(float value) {
  // Checked before the assignment, so a rejected value leaves the old factor in place.
  Check::Argument(std::isfinite(value) && value > 0.0f, [&] {
    return "Canvas '" + name() + "': scaleFactor must be finite and > 0, got " + Check::ValueText(value);
  });
  scaleFactor_ = value;
}

bool Canvas::isRootCanvas() const {
  for (Transform* p = transform()->parentRef(); p != nullptr; p = p->parentRef()) {
    if (p->gameObjectRef().GetComponent<Canvas>()) return false;
  }
  return true;
}

Handle<Canvas> Canvas::rootCanvas() const {
  // The walk does not stop at the first canvas found; each higher one replaces it, so the topmost
  // remains.
  Handle<Canvas> top(const_cast<Canvas*>(this));
  for (Transform* p = transform()->parentRef(); p != nullptr; p = p->parentRef()) {
    if (Handle<Canvas> c = p->gameObjectRef().GetComponent<Canvas>()) top = c;
  }
  return top;
}

Rect Canvas::canvasRect() const {
  float scale = scaleFactor();
  // Scene data can set scaleFactor_ without passing SetScaleFactor. A 1242 x 2208 screen at scale
  // 2 gives the rectangle (-310.5, -552, 621, 1104).
  if (!(std::isfinite(scale) && scale > 0.0f)) scale = 1.0f;  // a bad scene value must not break the layout
  const float w = static_cast<float>(Screen::width()) / scale;
  const float h = static_cast<float>(Screen::height()) / scale;
  return Rect(-w * 0.5f, -h * 0.5f, w, h);
}

Matrix4x4 Canvas::screenFromCanvas() const {
  float scale = scaleFactor();
  if (!(std::isfinite(scale) && scale > 0.0f)) scale = 1.0f;
  const Vector3 centre(static_cast<float>(Screen::width()) * 0.5f,
                       static_cast<float>(Screen::height()) * 0.5f, 0.0f);
  // Scales about the canvas origin, then moves it to the screen centre: on a 1242 pixel wide
  // screen at scale 2, x = 100 lands at 621 + 200 = 821.
  return Matrix4x4::Translate(centre) * Matrix4x4::Scale(Vector3(scale, scale, scale));
}

// Collect is called for the layout it updates; its node lists are dropped.
void Canvas::ForceUpdateCanvases() { (void)UILayout::Collect(); }
