// The parameters of a skinned rope tube (ProceduralMesh::Rope): a tube along +y over a chain of bones.
#pragma once

#include <cstdint>

// Definition of a rope tube (defaults: a 12-bone rope of 2016 triangles, 1107 vertices).
struct RopeTubeDef {
  float length = 6.0f;          // world units, from the first bone to the last, along +y
  float radius = 0.05f;         // world units
  int32_t boneCount = 12;       // >= 1; bones evenly spaced from y = 0 to y = length
  int32_t radialSegments = 16;  // >= 3, around the tube
  int32_t lengthSegments = 62;  // >= 1, rings along the tube
  bool capped = true;           // close both ends with flat discs
};
