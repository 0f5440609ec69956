// Shared set-up of the cutter tests: a clean engine per test, a quiet log, and
// a bounded wait that steps frames until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/math/Vector3.h"
#include "engine/mesh/ProceduralMesh.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/FreshEngineTest.h"

namespace Scindra::CutterTesting {

constexpr float kFrame = 1.0f / 60.0f;

// Steps frames until `done` holds, for at most `seconds` of wall time (the
// workers run in real time). False when it never held.
inline bool StepUntil(const std::function<bool()>& done, double seconds = 5.0) {
  const auto start = std::chrono::steady_clock::now();
  while (!done()) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
      return false;
    Engine::Frame(kFrame);
    std::this_thread::yield();
  }
  return true;
}

inline std::shared_ptr<Material> NamedMaterial(const std::string& name) {
  auto m = std::make_shared<Material>();
  m->name = name;
  return m;
}

// A static box on an object of its own (MeshFilter + MeshRenderer).
inline Handle<GameObject> MakeBoxObject(const std::string& name, const Vector3& size = Vector3::one()) {
  const Handle<GameObject> object = GameObject::Create(name);
  object->AddComponent<MeshFilter>()->SetSharedMesh(ProceduralMesh::Box(size));
  object->AddComponent<MeshRenderer>()->SetSharedMaterials({NamedMaterial(name + " Material")});
  return object;
}

inline void ExpectNear(const Vector3& a, const Vector3& b, float tolerance, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

}  // namespace Scindra::CutterTesting
