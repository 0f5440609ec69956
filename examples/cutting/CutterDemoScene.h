// A small cutting scene built in code, for the viewer, the headless runner and
// tests: a skinned rope (ProceduralMesh::Rope) whose bone chain is bent a
// little, with a CutterTarget on its root and no animator; a Cutter with a
// CutOnKey (key C cuts the rope in its middle); a camera looking at the rope.
//
//   Rope            CutterTarget (Mesh = RopeMesh), at def.position, scale def.scale
//     RopeMesh      SkinnedMeshRenderer (material "Rope", root bone Bone0)
//     Bone0 > Bone1 > ... > Bone<n-1>   (a chain, each turned bendDegrees about z)
//   Cutter          Cutter (cap material "Cut"), CutOnKey
//   Main Camera     Camera
//
// Main thread only; builds into the active scene.
#pragma once

#include <cstdint>
#include <vector>

#include "cutting/cutter/Cutter.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/math/Vector3.h"
#include "engine/mesh/RopeTubeDef.h"
#include "engine/render/Camera.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "examples/cutting/CutOnKey.h"

namespace Scindra {

struct CutterDemoSceneDef {
  RopeTubeDef rope;                    // 12 bones, about 2 000 triangles by default
  Vector3 position{0.0f, 0.0f, 0.0f};  // world position of the rope root
  Vector3 scale{1.0f, 1.0f, 1.0f};     // local scale of the rope root
  float bendDegrees = 4.0f;            // turn of each bone about z relative to its parent
  bool needAnimation = true;           // the cutter builds skinned pieces
  bool autoDestroyTarget = true;
  int32_t workerThreads = -1;  // -1: one per processor
  bool swipeLike = false;      // the CutOnKey's plane
};

struct CutterDemoScene {
  Handle<GameObject> rope;
  Handle<CutterTarget> target;
  Handle<SkinnedMeshRenderer> renderer;
  std::vector<Handle<Transform>> bones;
  Handle<Cutter> cutter;
  Handle<CutOnKey> cutOnKey;
  Handle<Camera> camera;
};

CutterDemoScene BuildCutterDemoScene(const CutterDemoSceneDef& def = CutterDemoSceneDef());

// Adds one more rope with its target (no cutter or camera) to the active
// scene, named `name`; for scenes with many ropes (benchmarks).
CutterDemoScene BuildDemoRope(const CutterDemoSceneDef& def, const std::string& name);

}  // namespace Scindra
