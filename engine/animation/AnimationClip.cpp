/*
 * Loads keyframed clips from JSON and samples their tracks at a given time. FromJson checks
 * lengths, key widths, finite numbers and time order while loading, and throws with the caller's
 * prefix on the first violation. The samplers lean on those checks: they find keys by binary
 * search, which needs ascending times, and do no validation of their own. Sampling changes nothing
 * in the clip, so its result depends only on the keys and the time passed in.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

// The index of the last key at or before `time`; keys are sorted by time.
template <class Key>
size_t KeyBefore(const std::vector<Key>& keys, float time) {
  // upper_bound finds the first key later than `time`, so the key wanted is one before it. With
  // keys at 0, 1 and 2 s, time 1 finds index 2 and returns 1. Of several keys at the same time the
  // last one wins, and a time before the first key gives 0.
  auto it =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// How far `time` lies between key i and the next, from 0 to 1. The last key has no successor and
// gives 0.
template <class Key>
float Fraction(const std::vector<Key>& keys, size_t i, float time) {
  if (i + 1 >= keys.size()) return 0.0f;
  const float span = keys[i + 1].time - keys[i].time;
  // Two keys at the same time would divide by zero; the later key counts as reached.
  if (span <= 0.0f) return 1.0f;
  return std::clamp((time - keys[i].time) / span, 0.0f, 1.0f);
}

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::invalid_argument(where + ": " + what);
}

float Number(const nlohmann::json& j, const std::string& where, const std::string& what) {
  if (!j.is_number()) Fail(where, what + " must be a number");
  // Finiteness is tested after narrowing to float, so a number such as 1e300, finite in the JSON
  // but beyond float range, is rejected too.
  const float v = j.get<float>();
  if (!std::isfinite(v)) Fail(where, what + " must be finite");
  return v;
}

// Reads rows of `width` numbers, the time first, and lets `make` turn each row into a key. `width`
// must not exceed 5, the size of the row buffer.
template <class Key, class Make>
std::vector<Key> ReadKeys(const nlohmann::json& list, size_t width, const std::string& where,
                          const std::string& what, Make make) {
  if (!list.is_array()) Fail(where, what + " must be an array of keys");
  std::vector<Key> keys;
  keys.reserve(list.size());
  // Lets the first key have any finite time, negative ones included.
  float previous = -INFINITY;
  for (size_t k = 0; k < list.size(); ++k) {
    const std::string at = what + "[" + std::to_string(k) + "]";
    const nlohmann::json& key = list[k];
    if (!key.is_array() || key.size() != width)
      Fail(where, at + " must be [time, " + std::to_string(width - 1) + " numbers]");
    float v[5] = {};
    for (size_t c = 0; c < width; ++c) v[c] = Number(key[c], where, at);
    // Equal times pass. Two keys at one time make a jump: sampling blends towards the first until
    // that time and then starts from the second.
    if (v[0] < previous) Fail(where, at + " is earlier than the key before it");
    previous = v[0];
    keys.push_back(make(v));
  }
  return keys;
}

}  // namespace

Vector3 AnimationTrack::SamplePosition(float time) const {
  const size_t i = KeyBefore(positions, time);
  // Covers a time on a key, past the last key or before the first, where there is nothing to
  // blend. In between, keys of x = 0 at 0 s and x = 4 at 2 s give a fraction of 0.25 at 0.5 s, so
  // x = 1.
  if (i + 1 >= positions.size() || time <= positions[i].time)
    return time < positions.front().time ? positions.front().value : positions[i].value;
  return Vector3::Lerp(positions[i].value, positions[i + 1].value, Fraction(positions, i, time));
}

// Picks keys exactly as SamplePosition does, but blends along the arc between the two rotations.
Quaternion AnimationTrack::SampleRotation(float time) const {
  const size_t i = KeyBefore(rotations, time);
  if (i + 1 >= rotations.size() || time <= rotations[i].time)
    return time < rotations.front().time ? rotations.front().value : rotations[i].value;
  return Quaternion::Slerp(rotations[i].value, rotations[i + 1].value, Fraction(rotations, i, time));
}

// The first track with an empty path wins. The pointer refers into `tracks` and is void once that
// vector changes.
const AnimationTrack* AnimationClip::RootTrack() const {
  for (const AnimationTrack& t : tracks)
    if (t.path.empty()) return &t;
  return nullptr;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json, const std::string& where) {
  if (!json.is_object()) Fail(where, "a clip must be a JSON object");
  auto clip = std::make_shared<AnimationClip>();
  clip->name = json.value("name", std::string());
  if (json.contains("length")) clip->length = Number(json["length"], where, "length");
  // Must stay above zero because the animator divides by the length and wraps looping time with
  // it. A clip without the field keeps the default and passes.
  if (!(clip->length > 0.0f)) Fail(where, "length must be greater than 0 seconds");
  if (json.contains("loop")) {
    if (!json["loop"].is_boolean()) Fail(where, "loop must be true or false");
    clip->loop = json["loop"].get<bool>();
  }
  if (json.contains("tracks")) {
    const nlohmann::json& tracks = json["tracks"];
    if (!tracks.is_array()) Fail(where, "tracks must be an array");
    for (size_t t = 0; t < tracks.size(); ++t) {
      const std::string at = "tracks[" + std::to_string(t) + "]";
      const nlohmann::json& tj = tracks[t];
      if (!tj.is_object()) Fail(where, at + " must be an object");
      AnimationTrack track;
      // A track without a path keeps the empty one and so becomes the object's own track.
      if (tj.contains("path")) {
        if (!tj["path"].is_string()) Fail(where, at + ".path must be a string");
        track.path = tj["path"].get<std::string>();
      }
      if (tj.contains("position"))
        track.positions = ReadKeys<PositionKey>(tj["position"], 4, where, at + ".position", [](float* v) {
          return PositionKey{v[0], {v[1], v[2], v[3]}};
        });
      // Both forms fill the same rotation list, so one would silently replace the other.
      if (tj.contains("rotation") && tj.contains("euler"))
        Fail(where, at + " has both rotation and euler keys");
      if (tj.contains("rotation"))
        track.rotations = ReadKeys<RotationKey>(tj["rotation"], 5, where, at + ".rotation", [](float* v) {
          // File values may be rounded and slightly off unit length; normalizing here gives the
          // sampler unit rotations.
          return RotationKey{v[0], Quaternion::Normalize({v[1], v[2], v[3], v[4]})};
        });
      if (tj.contains("euler"))
        track.rotations = ReadKeys<RotationKey>(tj["euler"], 4, where, at + ".euler", [](float* v) {
          // Angles become quaternions at load time, so both forms are sampled the same way.
          return RotationKey{v[0], Quaternion::Euler(v[1], v[2], v[3])};
        });
      clip->tracks.push_back(std::move(track));
    }
  }
  return clip;
}
