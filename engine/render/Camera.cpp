/*
 * Converts between world space, view space and screen pixels, and keeps the list of enabled
 * cameras. OnEnable and OnDisable edit that list; main and allCameras search it, skipping handles
 * that are empty or whose camera is not active. Both point conversions work from the same half
 * extents, so a change to one must be mirrored in the other.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace {

// Built on first use together with one hook, which drops handles of destroyed cameras at the end
// of the frame and empties the list on reset.
std::vector<Handle<Camera>>& Enabled() {
  static std::vector<Handle<Camera>> cameras;
  static bool hooked = [] {
    FrameHook hook;
    hook.phase = FramePhase::EndOfFrame;
    hook.name = "cameras";
    hook.run = [] { std::erase_if(cameras, [](const Handle<Camera>& c) { return !c.IsValid(); }); };
    hook.reset = [] { cameras.clear(); };
    Engine::AddHook(std::move(hook));
    return true;
  }();
  (void)hooked;
  return cameras;
}

// Half extents of the view at distance 1 (perspective) or absolute (orthographic).
void HalfExtents(const Camera& c, float& halfWidth, float& halfHeight) {
  halfHeight = c.orthographic ? c.orthographicSize : std::tan(c.fieldOfView * 0.5f * Mathf::Deg2Rad);
  halfWidth = halfHeight * c.aspect();
}

}  // namespace

float Camera::aspect() const {
  // A positive override wins; otherwise the screen decides, and a screen without height gives 1
  // instead of dividing by zero.
  if (aspect_ > 0.0f) return aspect_;
  const int32_t h = Screen::height();
  return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

int32_t Camera::pixelWidth() const { return Screen::width(); }
int32_t Camera::pixelHeight() const { return Screen::height(); }

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Scale is left at one so that a scaled object does not distort the view. A point 5 units ahead
  // has local z 5, which the flip turns into -5.
  const Transform& t = *transform();
  // The engine's frame is left-handed; view space is right-handed with -z forward.
  const Matrix4x4 world = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
  return Matrix4x4::Scale({1, 1, -1}) * world.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const float w = static_cast<float>(std::max(pixelWidth(), 1));
  const float h = static_cast<float>(std::max(pixelHeight(), 1));
  const float nx = screen.x / w * 2.0f - 1.0f;
  const float ny = screen.y / h * 2.0f - 1.0f;
  float hw, hh;
  HalfExtents(*this, hw, hh);
  // A perspective view widens with distance, an orthographic one does not. With a field of view of
  // 60 the half height is tan(30 degrees) = 0.577, so at z = 10 the top edge lies 5.77 units above
  // the axis.
  const float scale = orthographic ? 1.0f : screen.z;
  const Vector3 local{nx * hw * scale, ny * hh * scale, screen.z};
  const Transform& t = *transform();
  return t.position() + t.rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Transform& t = *transform();
  const Vector3 local = Quaternion::Inverse(t.rotation()) * (world - t.position());
  float hw, hh;
  HalfExtents(*this, hw, hh);
  const float scale = orthographic ? 1.0f : local.z;
  // Only a perspective view can have 0 here: the point lies in the camera's own plane and has no
  // projection. For a point behind the camera the returned z is negative.
  if (scale == 0.0f) return {0, 0, 0};
  const float nx = local.x / (hw * scale), ny = local.y / (hh * scale);
  return {(nx + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
          (ny + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), local.z};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  // Orthographic rays are parallel and start on the near plane; perspective rays start at the
  // camera and pass through the near point.
  if (orthographic) return Ray(nearPoint, transform()->forward());
  return Ray(transform()->position(), nearPoint - transform()->position());
}

Handle<Camera> Camera::main() {
  for (const Handle<Camera>& c : Enabled())
    if (Camera* cam = c.Get();
        cam != nullptr && cam->isActiveAndEnabled() && cam->gameObject()->CompareTag("MainCamera"))
      return c;
  return {};
}

std::vector<Handle<Camera>> Camera::allCameras() {
  std::vector<Handle<Camera>> out;
  for (const Handle<Camera>& c : Enabled())
    if (Camera* cam = c.Get(); cam != nullptr && cam->isActiveAndEnabled()) out.push_back(c);
  // Stable, so cameras of equal depth stay in the order in which they were enabled.
  std::stable_sort(out.begin(), out.end(),
                   [](const Handle<Camera>& a, const Handle<Camera>& b) { return a->depth < b->depth; });
  return out;
}

void Camera::OnEnable() { Enabled().push_back(Handle<Camera>(this)); }

void Camera::OnDisable() {
  const Handle<Camera> self(this);
  std::erase(Enabled(), self);
}
