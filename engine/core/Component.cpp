/*
 * Implements what components share: access to the owning object's name, tag and transform, the
 * enable switch of behaviours, and delivery of a call to an object's scripts. The accessors other
 * than gameObjectRef tolerate a detached component, such as a fresh copy, by giving a fallback or
 * doing nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Behaviour.h"
#include "engine/core/EngineState.h"
#include "engine/core/Script.h"
#include "engine/log/Debug.h"

using namespace engine_detail;

Component::~Component() = default;

Handle<GameObject> Component::gameObject() const { return Handle<GameObject>(gameObject_); }
Handle<Transform> Component::transform() const {
  return gameObject_ != nullptr ? gameObject_->transform() : Handle<Transform>();
}

const std::string& Component::name() const {
  // Static because a reference is returned, which must outlive the call.
  static const std::string kDetached;
  return gameObject_ != nullptr ? gameObject_->name() : kDetached;
}
void Component::SetName(std::string name) {
  if (gameObject_ != nullptr) gameObject_->SetName(std::move(name));
}
const std::string& Component::tag() const {
  static const std::string kDetached = "Untagged";
  return gameObject_ != nullptr ? gameObject_->tag() : kDetached;
}
void Component::SetTag(std::string tag) {
  if (gameObject_ != nullptr) gameObject_->SetTag(std::move(tag));
}
bool Component::CompareTag(std::string_view tag) const {
  return gameObject_ != nullptr && gameObject_->CompareTag(tag);
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (engineDestroyed()) return;
  // enableCalled_ keeps the two hooks paired: OnDisable runs only after an OnEnable. It changes
  // before the hook is invoked, so an OnEnable that switches its own behaviour off gets its
  // OnDisable. Enabling on an inactive object only stores the flag.
  if (value && !enableCalled_ && isActiveAndEnabled()) {
    enableCalled_ = true;
    InvokeCallback("OnEnable", *this, [&] { OnEnable(); });
  } else if (!value && enableCalled_) {
    enableCalled_ = false;
    InvokeCallback("OnDisable", *this, [&] { OnDisable(); });
  }
}

Script::Script() = default;
Script::Script(const Script& other) : Behaviour(other) {}
// The engine takes the behaviour off its lists before it is deleted.
Script::~Script() = default;

void Script::SendToObject(GameObject& target, const std::function<void(Script&)>& call) {
  if (!target.activeInHierarchy() || target.isTemplate()) return;
  // The scripts are collected as handles first, because a callback may add or remove components
  // and so upset a loop over the object's own list.
  std::vector<Handle<Script>> list;
  for (size_t i = 0; i < target.componentCount(); ++i) {
    Component& component = target.componentAt(i);
    if (!component.engineAwoken() || component.engineDestroyed()) continue;
    if (auto* mono = dynamic_cast<Script*>(&component)) list.push_back(Handle<Script>(mono));
  }
  for (const Handle<Script>& h : list) {
    Script* mono = h.Get();
    // Checked again for each script, since an earlier callback may have destroyed it or
    // deactivated the object.
    if (mono == nullptr || !target.activeInHierarchy()) continue;
    InvokeCallback("contact callback", *mono, [&] { call(*mono); });
  }
}
