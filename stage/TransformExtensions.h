// Small operations on a transform's world position, one coordinate at a time:
//   TransformExtensions::SetPosY(*transform, 2.0f);
// Find is declared only to be refused: this project keeps references set in
// the scene instead of looking objects up by name.
//
// Main thread only.
#pragma once

#include "engine/core/Transform.h"

class TransformExtensions {
 public:
  TransformExtensions() = delete;

  static void SetPosX(Transform& transform, float x);
  static void SetPosY(Transform& transform, float y);
  static void SetPosZ(Transform& transform, float z);
  static void AddPosX(Transform& transform, float x);
  static void AddPosY(Transform& transform, float y);
  static void AddPosZ(Transform& transform, float z);

  // Any use fails the build with the message below.
  template <class Refused = void>
  static void Find(Transform& transform) {
    (void)transform;
    static_assert(sizeof(Refused*) == 0,
                  "TransformExtensions::Find: the Find function is forbidden in this project; "
                  "keep a reference set in the scene instead");
  }
};
