/*
 * Runs the enabled animators from one frame hook that all of them share. OnEnable and OnDisable
 * keep a common list of handles, and the hook calls Evaluate on each live entry. Evaluate advances
 * every layer's time, takes at most one transition per layer, writes the sampled pose to the
 * bones, and then hands the root motion to the receivers or applies it itself. The controller is
 * shared, read-only data; parameter values, layer states and bone bindings belong to each animator
 * and must match the controller in size before they are indexed, which SyncWithController sees to.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Checks.h"
#include "engine/log/Debug.h"

namespace {

// Animators that are enabled, in the order they were enabled.
std::vector<Handle<Animator>>& Active() {
  // Built on first use, so it exists however early the first animator is enabled.
  static std::vector<Handle<Animator>> active;
  return active;
}

// Animation runs after the tweens (order 0) in the timers phase, that is after
// Update and the step routines and before LateUpdate.
constexpr int kAnimationOrder = 100;

// Adds the shared hook when the first animator is enabled. The flag is never cleared, so later
// calls, even after a reset, add no second hook that would advance every animator twice per frame.
void EnsureHook() {
  static bool added = false;
  if (added) return;
  added = true;
  FrameHook hook;
  hook.phase = FramePhase::Timers;
  hook.name = "animators";
  hook.order = kAnimationOrder;
  hook.run = [] {
    // Copy: an OnAnimatorMove may enable or disable animators.
    const std::vector<Handle<Animator>> animators = Active();
    const float dt = Time::deltaTime();
    // Handles are resolved one by one because an earlier animator's receivers may have destroyed
    // or disabled a later one. An animator enabled during this pass is not in the copy and starts
    // with the next one.
    for (const Handle<Animator>& a : animators)
      if (Animator* animator = a.Get(); animator != nullptr && animator->isActiveAndEnabled())
        animator->Evaluate(dt);
  };
  hook.reset = [] { Active().clear(); };
  Engine::AddHook(std::move(hook));
}

// Entry i is the CRC remainder of the single byte i, worked out bit by bit, so that hashing needs
// just one lookup per byte.
std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

}  // namespace

// The 32-bit result is reinterpreted as signed, so negative identifiers are ordinary: "123456789"
// hashes to 0xCBF43926, which is below zero as int32_t. Do not use the sign to mean "not found".
int32_t Animator::StringToHash(std::string_view name) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char ch : name) crc = table[(crc ^ ch) & 0xFFu] ^ (crc >> 8);
  return static_cast<int32_t>(crc ^ 0xFFFFFFFFu);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
  const int32_t h = Animator::StringToHash(name);
  return h == shortNameHash || h == fullPathHash;
}

// Syncing first gives a controller that came in through deserialization its default parameters and
// states before the first frame.
void Animator::OnEnable() {
  SyncWithController();
  EnsureHook();
  Active().push_back(Handle<Animator>(this));
}

// May run in the middle of the hook's pass; that pass walks its own copy, so erasing here does not
// disturb it.
void Animator::OnDisable() {
  const Handle<Animator> self(this);
  std::erase(Active(), self);
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  ResetToDefaults();
}

// Rebuilds the per-animator state from the controller, one entry per parameter and per layer.
// Without a controller the lists stay empty.
void Animator::ResetToDefaults() {
  bools_.clear();
  layers_.clear();
  bindings_.clear();
  // Makes the next Evaluate look up the bones again, since another controller's clips may name
  // other paths.
  bound_ = false;
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters) bools_.push_back(p.defaultBool);
  for (const AnimatorLayer& l : controller_->layers) layers_.push_back({l.defaultState, 0.0f});
}

// Compares counts only, which is enough to notice lists that were never filled: a loaded
// controller has at least one layer, while `layers_` starts empty.
void Animator::SyncWithController() {
  if (controller_ &&
      (bools_.size() != controller_->parameters.size() || layers_.size() != controller_->layers.size()))
    ResetToDefaults();
}

void Animator::SetBool(int32_t id, bool value) {
  // The index found below goes straight into `bools_`, so the list must have its full size first.
  SyncWithController();
  const int32_t p = controller_ ? controller_->FindParameter(id) : -1;
  if (p < 0) {
    Check::Decline(
        "Animator on " + gameObject()->name() + ": parameter " + std::to_string(id) + " does not exist",
        LogLevel::Warning);
    return;
  }
  bools_[static_cast<size_t>(p)] = value;
}

bool Animator::GetBool(int32_t id) const {
  const int32_t p = controller_ ? controller_->FindParameter(id) : -1;
  if (p < 0) return false;
  const size_t i = static_cast<size_t>(p);
  // A const getter cannot sync, so before the first sync it answers with the controller's default.
  return i < bools_.size() ? bools_[i] : controller_->parameters[i].defaultBool;
}

void Animator::Play(std::string_view stateName, int32_t layer, float normalizedTime) {
  // A dotted name may be a full path ("Base Layer.Fall"); both hashes are looked up.
  Play(StringToHash(stateName), layer, normalizedTime);
}

// Changes only the layer's state and time. The pose is written by the next Evaluate, which first
// advances the time by its own step.
void Animator::Play(int32_t stateHash, int32_t layer, float normalizedTime) {
  if (!controller_) {
    Check::Decline("Animator on " + gameObject()->name() + " has no controller to play a state of",
                   LogLevel::Warning);
    return;
  }
  SyncWithController();
  int32_t l = layer;
  int32_t s = -1;
  // A negative layer searches from layer 0 upwards and stops at the first match, storing its index
  // in `l`. A layer beyond the last finds nothing and ends in the warning below.
  if (l < 0) {
    for (int32_t k = 0; k < layerCount() && s < 0; ++k)
      if ((s = controller_->FindState(k, stateHash)) >= 0) l = k;
  } else {
    s = controller_->FindState(l, stateHash);
  }
  if (s < 0) {
    Check::Decline("Animator on " + gameObject()->name() + ": state " + std::to_string(stateHash) +
                       " could not be found",
                   LogLevel::Warning);
    return;
  }
  LayerState& ls = layers_[static_cast<size_t>(l)];
  const AnimatorState& state = controller_->layers[static_cast<size_t>(l)].states[static_cast<size_t>(s)];
  // A state without a clip counts as one second long, here and in NormalizedTime, so exit times
  // work for it too.
  const float length = state.clip ? state.clip->length : 1.0f;
  if (std::isnan(normalizedTime)) {
    if (ls.state != s) ls.time = 0.0f;
  } else {
    // Converts passes to seconds: 0.5 of a 1.2 s clip starts at 0.6 s.
    ls.time = normalizedTime * length;
  }
  ls.state = s;
}

bool Animator::HasState(int32_t layer, int32_t stateHash) const {
  return controller_ && controller_->FindState(layer, stateHash) >= 0;
}

int32_t Animator::layerCount() const {
  return controller_ ? static_cast<int32_t>(controller_->layers.size()) : 0;
}

// Not wrapped or clamped: 3 s into a 1.2 s clip gives 2.5.
float Animator::NormalizedTime(const AnimatorLayer& layer, const LayerState& state) const {
  const AnimatorState& s = layer.states[static_cast<size_t>(state.state)];
  const float length = s.clip ? s.clip->length : 1.0f;
  return state.time / length;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= layerCount()) return info;
  const AnimatorLayer& l = controller_->layers[static_cast<size_t>(layer)];
  // Before the first sync, reports the default state at time 0, the same values a sync would set.
  const LayerState ls = static_cast<size_t>(layer) < layers_.size() ? layers_[static_cast<size_t>(layer)]
                                                                    : LayerState{l.defaultState, 0.0f};
  const AnimatorState& s = l.states[static_cast<size_t>(ls.state)];
  info.fullPathHash = s.fullPathHash;
  info.shortNameHash = s.nameHash;
  info.normalizedTime = NormalizedTime(l, ls);
  info.length = s.clip ? s.clip->length : 1.0f;
  info.loop = s.clip && s.clip->loop;
  return info;
}

// Every test must pass. The conditions index `bools_` unchecked, so Evaluate syncs before calling
// this.
bool Animator::TransitionHolds(const AnimatorTransition& t, const AnimatorLayer& layer,
                               const LayerState& state) const {
  if (t.from >= 0 && t.from != state.state) return false;
  if (t.from < 0 && t.to == state.state) return false;  // "any state" never re-enters its target
  // With an exit time of 0.9 and a 1.2 s clip, the transition waits until about 1.08 s into the
  // state.
  if (t.hasExitTime && NormalizedTime(layer, state) < t.exitTime) return false;
  for (const AnimatorCondition& c : t.conditions)
    if (bools_[static_cast<size_t>(c.parameter)] != c.value) return false;
  return true;
}

// Looks up the paths of every clip in every layer at once, so a change of state needs no new
// search. Paths that find no transform are stored too and are not searched again until the
// bindings are cleared.
void Animator::EnsureBindings() {
  if (bound_) return;
  bound_ = true;
  bindings_.clear();
  if (!controller_) return;
  for (const AnimatorLayer& l : controller_->layers)
    for (const AnimatorState& s : l.states) {
      if (!s.clip) continue;
      for (const AnimationTrack& t : s.clip->tracks)
        if (!t.path.empty() && !bindings_.count(t.path)) bindings_[t.path] = transform()->Find(t.path);
    }
}

void Animator::SampleLayer(const AnimatorLayer& layer, const LayerState& state) {
  const AnimatorState& s = layer.states[static_cast<size_t>(state.state)];
  if (!s.clip) return;
  const AnimationClip& clip = *s.clip;
  // Looping time wraps, so 3 s in a 1.2 s clip samples at 0.6 s; other clips hold their last pose.
  // Negative time, possible with a negative speed, holds the first.
  const float t = clip.loop ? std::fmod(std::max(state.time, 0.0f), clip.length)
                            : std::clamp(state.time, 0.0f, clip.length);
  for (const AnimationTrack& track : clip.tracks) {
    if (track.path.empty()) continue;  // root motion is reported, not written
    auto it = bindings_.find(track.path);
    if (it == bindings_.end()) continue;
    Transform* bone = it->second.Get();
    if (bone == nullptr) continue;  // a bone removed since binding stays unanimated
    // A channel without keys is left alone, both because the samplers need at least one key and so
    // that other code can drive it.
    if (!track.positions.empty()) bone->SetLocalPosition(track.SamplePosition(t));
    if (!track.rotations.empty()) bone->SetLocalRotation(track.SampleRotation(t));
  }
}

namespace {

// The root track's motion between two times of one state, in the object's
// local axes; loops add whole passes.
Vector3 RootDelta(const AnimationClip& clip, float from, float to) {
  const AnimationTrack* root = clip.RootTrack();
  // Time standing still or running backwards yields no motion.
  if (root == nullptr || root->positions.empty() || to <= from) return Vector3::zero();
  // Both ends are clamped to the clip, so once it has finished the difference is zero and the
  // object stops.
  if (!clip.loop)
    return root->SamplePosition(std::min(to, clip.length)) -
           root->SamplePosition(std::min(from, clip.length));
  const float len = clip.length;
  const float a = std::fmod(from, len);
  // Counts the loop ends crossed. From 1.0 to 1.5 s in a 1.2 s clip is one; at one unit per second
  // the result is 0.3 - 1.0 + 1.2 = 0.5, where the plain difference would jump back by 0.7.
  const float passes = std::floor(to / len) - std::floor(from / len);
  const float b = std::fmod(to, len);
  const Vector3 onePass = root->SamplePosition(len) - root->SamplePosition(0.0f);
  return root->SamplePosition(b) - root->SamplePosition(a) + onePass * passes;
}

}  // namespace

void Animator::Evaluate(float deltaSeconds) {
  // Set before the controller check, so rootPosition is current even for an animator that has
  // nothing to play.
  rootPosition_ = transform()->position();
  if (!controller_) return;
  SyncWithController();
  EnsureBindings();
  Vector3 motion = Vector3::zero();
  const float dt = deltaSeconds * speed;
  for (size_t l = 0; l < layers_.size(); ++l) {
    const AnimatorLayer& layer = controller_->layers[l];
    LayerState& ls = layers_[l];
    const AnimatorState& before = layer.states[static_cast<size_t>(ls.state)];
    const float from = ls.time;
    ls.time += dt * before.speed;
    // Only the first layer moves the object. The motion is taken before transitions are tried, so
    // the frame of a switch still reports the old state's motion.
    if (l == 0 && before.clip) motion = RootDelta(*before.clip, from, ls.time);
    // Tested against the time just advanced. Stopping at the first match limits a layer to one
    // switch per frame, and the new state is sampled at exactly 0, with no time carried over.
    for (const AnimatorTransition& t : layer.transitions) {
      if (!TransitionHolds(t, layer, ls)) continue;
      ls.state = t.to;
      ls.time = 0.0f;
      break;
    }
    // Layers are written in order without blending, so a later layer overrides an earlier one on
    // the bones and channels they share.
    SampleLayer(layer, ls);
  }
  // The track's motion is in the object's axes; the rotation turns it into world space before it
  // is added.
  rootPosition_ = rootPosition_ + transform()->rotation() * motion;

  // Collect first: a receiver may add or destroy components.
  std::vector<Handle<Component>> receivers;
  GameObject& go = *gameObject();
  for (size_t c = 0; c < go.componentCount(); ++c) {
    Component& component = go.componentAt(c);
    if (dynamic_cast<AnimatorMoveReceiver*>(&component) == nullptr) continue;
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    // Disabled or inactive behaviours get no callback and do not count as receivers, so they do
    // not stop the animator from applying the motion itself.
    if (behaviour != nullptr && !behaviour->isActiveAndEnabled()) continue;
    receivers.emplace_back(&component);
  }
  for (const Handle<Component>& r : receivers)
    if (Component* c = r.Get()) dynamic_cast<AnimatorMoveReceiver*>(c)->OnAnimatorMove();
  // A single receiver is enough to take over the motion; the animator moves the object only when
  // there was none.
  if (receivers.empty() && applyRootMotion) transform()->SetPosition(rootPosition_);
}

void Animator::RemapHandles(const HandleRemap& remap) {
  (void)remap;
  // A clone animates its own subtree: bind again on its first evaluation.
  bindings_.clear();
  // Has to go together with the cleared bindings: were it still true, EnsureBindings would return
  // early and no bone would move.
  bound_ = false;
}
