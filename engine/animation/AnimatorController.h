// An animator controller as data: boolean parameters, layers of states (each
// playing one clip), and transitions taken when their conditions hold.
// Transitions switch at once, without blending.
//
// Plain data, shared by every animator that uses it (held by shared_ptr).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"

struct AnimatorParameter {
  std::string name;
  int32_t nameHash = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  int32_t parameter = 0;  // index into the controller's parameters
  bool value = true;      // the transition needs the parameter to equal this
};

struct AnimatorState {
  std::string name;
  int32_t nameHash = 0;                 // hash of the name alone
  int32_t fullPathHash = 0;             // hash of "<layer name>.<state name>"
  std::shared_ptr<AnimationClip> clip;  // may be empty: the state holds the pose
  float speed = 1.0f;
};

struct AnimatorTransition {
  int32_t from = -1;  // state index; -1: from any state (not into itself)
  int32_t to = 0;
  std::vector<AnimatorCondition> conditions;  // all must hold; none: only exitTime
  // With an exit time, the transition waits until the source state's
  // normalized time reaches it (1 = the end of the clip).
  bool hasExitTime = false;
  float exitTime = 1.0f;
};

struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;
  int32_t defaultState = 0;
  std::vector<AnimatorTransition> transitions;  // tried in order; the first that holds is taken
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  // -1 when absent.
  int32_t FindParameter(int32_t nameHash) const;
  int32_t FindState(int32_t layer, int32_t hash) const;  // by name hash or full-path hash

  // Reads a controller:
  //   {"name": "Person",
  //    "parameters": [{"name": "isLayingDown", "default": false}, ...],
  //    "layers": [{"name": "Base Layer", "defaultState": "Idle",
  //                "states": [{"name": "Idle", "clip": "<clip ref>", "speed": 1}],
  //                "transitions": [{"from": "Idle" | "Any", "to": "Laying",
  //                                 "conditions": [{"parameter": "isLayingDown", "value": true}],
  //                                 "exitTime": 0.9}]}]}
  // A clip reference is either an inline clip object or a string resolved by
  // `resolveClip` (a path; an unresolved one is an error). Throws
  // std::invalid_argument naming what is wrong, prefixed by `where`.
  using ClipResolver = std::function<std::shared_ptr<AnimationClip>(const std::string& reference)>;
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json, const std::string& where,
                                                      const ClipResolver& resolveClip = {});
};

// The avatar an animator maps its clips through. Clips here address
// transforms by path, so the avatar carries only a name; it is kept so that
// animators can hand it on (cut pieces copy it).
struct Avatar {
  std::string name;
};
