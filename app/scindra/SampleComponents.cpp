/*
 * Small scripts that act through the engine's static services: scene loading, input, log and
 * trace. Spinner has the only state to look after, a trace registration made in Start and given
 * back in OnDestroy. RegisterSampleComponents has to run before a scene naming these types is
 * loaded.
 */
#include "app/scindra/SampleComponents.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

namespace {

// Fixed decimals keep the trace text the same on every run and machine.
std::string Pixels(const Vector3& p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
  return text;
}

}  // namespace

void KeepAcrossLoads::Awake() { Object::DontDestroyOnLoad(Handle<Object>(gameObject())); }

// Leaves out traceId_, so a copy starts at 0 and registers its own value; with the id copied,
// destroying the copy would unregister the original's.
Spinner::Spinner(const Spinner& other)
    : Script(other), axis(other.axis), degreesPerSecond(other.degreesPerSecond), traceName(other.traceName) {}

void Spinner::Start() {
  if (traceName.empty()) return;
  Handle<Transform> t = transform();
  // Captures a handle rather than `this`, and reports null once the transform is gone.
  traceId_ = Trace::RegisterValue(traceName, [t]() -> nlohmann::ordered_json {
    const Transform* tf = t.Get();
    if (tf == nullptr) return nullptr;
    const Vector3 e = tf->localEulerAngles();
    // Rounded to 0.001 degree: the value shows motion, not float noise.
    // (+ 0.0 turns a rounded -0 into 0.)
    auto round = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0 + 0.0; };
    return nlohmann::ordered_json::array({round(e.x), round(e.y), round(e.z)});
  });
}

// At 90 degrees per second a 1/60 s frame turns it by 1.5 degrees.
void Spinner::Update() { transform()->Rotate(axis, degreesPerSecond * Time::deltaTime()); }

void Spinner::OnDestroy() {
  // 0 means nothing was registered, as when traceName is empty.
  if (traceId_ != 0) Trace::UnregisterValue(traceId_);
  traceId_ = 0;
}

void PointerLogger::Update() {
  if (Input::GetMouseButtonDown(0)) Debug::Log(label + " down at " + Pixels(Input::mousePosition()));
  if (Input::GetMouseButtonUp(0)) {
    Debug::Log(label + " up at " + Pixels(Input::mousePosition()));
    if (loadOnRelease >= 0) SceneManager::LoadScene(loadOnRelease);
  }
}

void ClickLogger::Log() { Debug::Log(message); }

void RegisterSampleComponents() {
  ComponentRegistry::Register<ClickLogger>();
  ComponentRegistry::Register<KeepAcrossLoads>();
  ComponentRegistry::Register<Spinner>();
  ComponentRegistry::Register<PointerLogger>();
}
