/*
 * Builds an animator controller from JSON and answers lookups by hash. FromJson resolves the names
 * used by transitions, conditions and default states into indices, so playback never compares
 * strings. That fixes the reading order: parameters before layers, and a layer's states before its
 * default state and transitions. Whatever would leave an index without a target is rejected here
 * with an exception, because the animator uses these indices without checking them.
 */
#include "engine/animation/AnimatorController.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/animation/Animator.h"

namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::invalid_argument(where + ": " + what);
}

// For required fields: a missing key and a value of the wrong type fail alike, with `at` naming
// the place in the document.
std::string String(const nlohmann::json& j, const char* key, const std::string& where,
                   const std::string& at) {
  if (!j.contains(key) || !j[key].is_string()) Fail(where, at + "." + key + " must be a string");
  return j[key].get<std::string>();
}

// Finds a state by exact name within one layer. The layer's states must already be complete, and
// an unknown name throws instead of returning -1, which in a transition's `from` would mean any
// state.
int32_t StateIndex(const AnimatorLayer& layer, const std::string& name, const std::string& where,
                   const std::string& at) {
  for (size_t s = 0; s < layer.states.size(); ++s)
    if (layer.states[s].name == name) return static_cast<int32_t>(s);
  Fail(where, at + " names the state \"" + name + "\", which layer \"" + layer.name + "\" does not have");
}

}  // namespace

// Compares hashes only. The index returned is also the slot of the value in each animator's own
// list.
int32_t AnimatorController::FindParameter(int32_t nameHash) const {
  for (size_t p = 0; p < parameters.size(); ++p)
    if (parameters[p].nameHash == nameHash) return static_cast<int32_t>(p);
  return -1;
}

// Accepts "Idle" and "Base Layer.Idle" alike by testing both hashes of each state. A layer out of
// range gives -1, so callers need not check it first.
int32_t AnimatorController::FindState(int32_t layer, int32_t hash) const {
  if (layer < 0 || layer >= static_cast<int32_t>(layers.size())) return -1;
  const std::vector<AnimatorState>& states = layers[static_cast<size_t>(layer)].states;
  for (size_t s = 0; s < states.size(); ++s)
    if (states[s].fullPathHash == hash || states[s].nameHash == hash) return static_cast<int32_t>(s);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json,
                                                                 const std::string& where,
                                                                 const ClipResolver& resolveClip) {
  if (!json.is_object()) Fail(where, "a controller must be a JSON object");
  auto c = std::make_shared<AnimatorController>();
  c->name = json.value("name", std::string());

  if (json.contains("parameters")) {
    const nlohmann::json& params = json["parameters"];
    if (!params.is_array()) Fail(where, "parameters must be an array");
    for (size_t p = 0; p < params.size(); ++p) {
      const std::string at = "parameters[" + std::to_string(p) + "]";
      if (!params[p].is_object()) Fail(where, at + " must be an object");
      AnimatorParameter param;
      param.name = String(params[p], "name", where, at);
      param.nameHash = Animator::StringToHash(param.name);
      // A missing type counts as Bool.
      if (params[p].contains("type") && params[p]["type"] != "Bool")
        Fail(where, at + ".type: only Bool parameters are supported");
      if (params[p].contains("default")) {
        if (!params[p]["default"].is_boolean()) Fail(where, at + ".default must be true or false");
        param.defaultBool = params[p]["default"].get<bool>();
      }
      // Checked by hash, since that is how parameters are found later: the second of two equal
      // hashes could never be reached.
      if (c->FindParameter(param.nameHash) >= 0)
        Fail(where, at + " repeats the parameter \"" + param.name + "\"");
      c->parameters.push_back(std::move(param));
    }
  }

  // With at least one layer here and one state per layer below, index 0 exists in both, which the
  // fallback default state relies on.
  if (!json.contains("layers") || !json["layers"].is_array() || json["layers"].empty())
    Fail(where, "layers must be a non-empty array");
  const nlohmann::json& layers = json["layers"];
  for (size_t l = 0; l < layers.size(); ++l) {
    const std::string at = "layers[" + std::to_string(l) + "]";
    const nlohmann::json& lj = layers[l];
    if (!lj.is_object()) Fail(where, at + " must be an object");
    AnimatorLayer layer;
    layer.name = lj.contains("name") ? String(lj, "name", where, at) : "Base Layer";
    if (!lj.contains("states") || !lj["states"].is_array() || lj["states"].empty())
      Fail(where, at + ".states must be a non-empty array");
    for (size_t s = 0; s < lj["states"].size(); ++s) {
      const std::string sat = at + ".states[" + std::to_string(s) + "]";
      const nlohmann::json& sj = lj["states"][s];
      if (!sj.is_object()) Fail(where, sat + " must be an object");
      AnimatorState state;
      state.name = String(sj, "name", where, sat);
      state.nameHash = Animator::StringToHash(state.name);
      // Uses the layer's name after its default has been filled in, so states of an unnamed layer
      // are reachable as "Base Layer.<state>".
      state.fullPathHash = Animator::StringToHash(layer.name + "." + state.name);
      // Names need to be unique only within a layer. Two layers may share one, and a search over
      // all layers then finds the earlier layer's state.
      for (const AnimatorState& other : layer.states)
        if (other.name == state.name) Fail(where, sat + " repeats the state \"" + state.name + "\"");
      if (sj.contains("speed")) {
        if (!sj["speed"].is_number() || !std::isfinite(sj["speed"].get<float>()))
          Fail(where, sat + ".speed must be a finite number");
        state.speed = sj["speed"].get<float>();
      }
      // An explicit null means the same as no clip: the state holds the pose.
      if (sj.contains("clip") && !sj["clip"].is_null()) {
        const nlohmann::json& cj = sj["clip"];
        if (cj.is_object()) {
          // The prefix grows with the nesting, so an error inside the clip reads like "<where>:
          // layers[0].states[1].clip: length must be greater than 0 seconds".
          state.clip = AnimationClip::FromJson(cj, where + ": " + sat + ".clip");
        } else if (cj.is_string()) {
          // Without a resolver the clip stays empty, so every string reference ends in the error
          // below. The pointer is stored as returned, which lets several states share one clip.
          if (resolveClip) state.clip = resolveClip(cj.get<std::string>());
          if (!state.clip) Fail(where, sat + ".clip \"" + cj.get<std::string>() + "\" cannot be found");
        } else {
          Fail(where, sat + ".clip must be a clip object or a clip path");
        }
      }
      layer.states.push_back(std::move(state));
    }
    // Resolved only now because the name may refer to any state of the layer, whatever its
    // position.
    layer.defaultState =
        lj.contains("defaultState")
            ? StateIndex(layer, String(lj, "defaultState", where, at), where, at + ".defaultState")
            : 0;
    if (lj.contains("transitions")) {
      const nlohmann::json& ts = lj["transitions"];
      if (!ts.is_array()) Fail(where, at + ".transitions must be an array");
      for (size_t t = 0; t < ts.size(); ++t) {
        const std::string tat = at + ".transitions[" + std::to_string(t) + "]";
        const nlohmann::json& tj = ts[t];
        if (!tj.is_object()) Fail(where, tat + " must be an object");
        AnimatorTransition tr;
        const std::string from = String(tj, "from", where, tat);
        // "Any" is tested before the state names, so as a source it always means any state, even
        // if a state bears that name.
        tr.from = from == "Any" ? -1 : StateIndex(layer, from, where, tat + ".from");
        tr.to = StateIndex(layer, String(tj, "to", where, tat), where, tat + ".to");
        if (tj.contains("exitTime")) {
          if (!tj["exitTime"].is_number()) Fail(where, tat + ".exitTime must be a number");
          // The mere presence of the field switches the wait on; without it the default exit time
          // has no effect.
          tr.hasExitTime = true;
          tr.exitTime = tj["exitTime"].get<float>();
        }
        if (tj.contains("conditions")) {
          if (!tj["conditions"].is_array()) Fail(where, tat + ".conditions must be an array");
          for (size_t k = 0; k < tj["conditions"].size(); ++k) {
            const std::string kat = tat + ".conditions[" + std::to_string(k) + "]";
            const nlohmann::json& kj = tj["conditions"][k];
            if (!kj.is_object()) Fail(where, kat + " must be an object");
            const std::string pname = String(kj, "parameter", where, kat);
            AnimatorCondition cond;
            // Needs the complete parameter list, which is why the parameters are read before the
            // layers. A condition without a value asks for true.
            cond.parameter = c->FindParameter(Animator::StringToHash(pname));
            if (cond.parameter < 0) Fail(where, kat + " names the unknown parameter \"" + pname + "\"");
            if (kj.contains("value")) {
              if (!kj["value"].is_boolean()) Fail(where, kat + ".value must be true or false");
              cond.value = kj["value"].get<bool>();
            }
            tr.conditions.push_back(cond);
          }
        }
        // TransitionHolds would find nothing to object to in such a transition, and the source
        // state would be left on its first frame.
        if (tr.conditions.empty() && !tr.hasExitTime)
          Fail(where, tat + " has neither conditions nor an exit time, so it would always be taken");
        // File order is kept because it sets the priority: the first transition that holds is
        // taken.
        layer.transitions.push_back(std::move(tr));
      }
    }
    c->layers.push_back(std::move(layer));
  }
  // Reached only when everything was valid; after an exception the half-built controller is
  // released and the caller gets none.
  return c;
}
