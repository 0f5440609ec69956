// The animator component: plays an AnimatorController on the transforms under
// its object. Every frame, after the step routines and the tweens and before
// LateUpdate, each enabled animator takes the first transition whose
// conditions hold, advances its current state, writes the sampled bone poses
// and then calls OnAnimatorMove on the behaviours of its object that
// implement AnimatorMoveReceiver (they may read rootPosition).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/SerializedFields.h"

// What an animator reports of a layer's current state.
struct AnimatorStateInfo {
  int32_t fullPathHash = 0;
  int32_t shortNameHash = 0;
  float normalizedTime = 0.0f;  // 0 at the start, 1 at the end of one pass, beyond for loops
  float length = 0.0f;          // seconds of the state's clip
  bool loop = false;
  bool IsName(std::string_view name) const;  // a state name or "<layer>.<state>"
};

// Behaviours that want to apply the animator's motion themselves.
class AnimatorMoveReceiver {
 public:
  virtual ~AnimatorMoveReceiver() = default;
  virtual void OnAnimatorMove() = 0;
};

class Animator : public Behaviour {
 public:
  // The engine's name-to-identifier function (CRC-32 of the UTF-8 bytes).
  static int32_t StringToHash(std::string_view name);

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  // Assigning a controller resets every layer to its default state at time 0
  // and the parameters to their defaults.
  void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);
  const std::shared_ptr<Avatar>& avatar() const { return avatar_; }
  void SetAvatar(std::shared_ptr<Avatar> avatar) { avatar_ = std::move(avatar); }

  // Parameters by identifier (StringToHash) or name. An unknown parameter is
  // a warning in the log and changes nothing, as in the engine.
  void SetBool(int32_t id, bool value);
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(int32_t id) const;
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }

  // Switches at once, without blending. `layer` -1 picks the first layer that
  // has the state. A normalizedTime of NaN (the default) starts the state at
  // 0 when it is a new state and keeps the time when it is already playing.
  // An unknown state is a warning and changes nothing.
  void Play(std::string_view stateName, int32_t layer = -1, float normalizedTime = kKeepTime);
  void Play(int32_t stateHash, int32_t layer = -1, float normalizedTime = kKeepTime);
  static constexpr float kKeepTime = __builtin_nanf("");

  bool HasState(int32_t layer, int32_t stateHash) const;
  int32_t layerCount() const;
  // The current state of `layer`; a default record when there is no such layer.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layer) const;

  // Where the animated motion puts the object this frame (world units): its
  // position before the animator ran plus the root track's motion of the
  // frame. Without a root track it is the object's position.
  Vector3 rootPosition() const { return rootPosition_; }
  bool applyRootMotion = false;  // true: the animator moves the object itself
  float speed = 1.0f;

  // Advances by `deltaSeconds` (the frame's game time); called by the engine.
  void Evaluate(float deltaSeconds);

  void RemapHandles(const HandleRemap& remap) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct LayerState {
    int32_t state = 0;
    float time = 0.0f;  // seconds into the state
  };

  void ResetToDefaults();
  // A controller read from a scene file is assigned without the setter: take
  // its defaults before first use.
  void SyncWithController();
  void EnsureBindings();
  void SampleLayer(const AnimatorLayer& layer, const LayerState& state);
  float NormalizedTime(const AnimatorLayer& layer, const LayerState& state) const;
  bool TransitionHolds(const AnimatorTransition& t, const AnimatorLayer& layer,
                       const LayerState& state) const;

  std::shared_ptr<AnimatorController> controller_;
  std::shared_ptr<Avatar> avatar_;
  std::vector<bool> bools_;
  std::vector<LayerState> layers_;
  Vector3 rootPosition_;
  // Transform path -> transform, bound lazily; cleared when the controller changes.
  std::unordered_map<std::string, Handle<Transform>> bindings_;
  bool bound_ = false;

  SCINDRA_FIELDS(Animator, controller_, avatar_, applyRootMotion, speed)
};
