// A clip of keyframed bone motion, as data: per transform path, position and
// rotation keys sampled with linear (position) and spherical (rotation)
// interpolation. Paths are relative to the animating object ("Hips/Spine");
// the empty path is the object itself and drives root motion.
//
// Plain data; safe to share between animators (held by shared_ptr).
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

struct PositionKey {
  float time = 0.0f;  // seconds from the clip's start
  Vector3 value;
};

struct RotationKey {
  float time = 0.0f;
  Quaternion value;
};

struct AnimationTrack {
  std::string path;
  std::vector<PositionKey> positions;  // by ascending time; empty: position not animated
  std::vector<RotationKey> rotations;  // by ascending time; empty: rotation not animated

  // The sampled value at `time` (clamped to the keys' range); only call when
  // the matching key list is not empty.
  Vector3 SamplePosition(float time) const;
  Quaternion SampleRotation(float time) const;
};

class AnimationClip {
 public:
  std::string name;
  float length = 1.0f;  // seconds; at least a tiny positive value
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  // The track of the animating object itself, or nullptr.
  const AnimationTrack* RootTrack() const;

  // Reads a clip:
  //   {"name": "Fall", "length": 1.2, "loop": false,
  //    "tracks": [{"path": "Hips", "position": [[t, x, y, z], ...],
  //                "rotation": [[t, x, y, z, w], ...] or "euler": [[t, x, y, z], ...]}]}
  // Throws std::invalid_argument naming what is wrong (`where` prefixes the
  // message, e.g. the file name).
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& json, const std::string& where);
};
