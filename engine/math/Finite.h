// Whether every component of a value is finite (neither NaN nor infinite):
// the one check that setters, casts and the cut apply to outside values.
#pragma once

#include <cmath>

#include "engine/math/BoneWeight.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

inline bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

inline bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline bool Finite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

inline bool Finite(const Matrix4x4& m) {
  for (int i = 0; i < 16; ++i) {
    if (!std::isfinite(m[i])) return false;
  }
  return true;
}

// The weights only: bone indices are integers.
inline bool Finite(const BoneWeight& w) {
  return std::isfinite(w.weight0) && std::isfinite(w.weight1) && std::isfinite(w.weight2) &&
         std::isfinite(w.weight3);
}
