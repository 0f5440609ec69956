// One fixed step (0.02 s) of a stage-sized scene: a static floor, 200 boxes
// with box colliders (100 stacks of two) and a rope of 30 nested bones tied by
// character joints below a kinematic anchor, every bone damped by a force of
// minus its velocity, as the game's ropes are.
//
// Scenarios:
//   BM_WorldStep/awake    the bare Bullet world with the same bodies (baseline)
//   BM_SceneStep/awake    the same through the components: sync of transforms
//                          and colliders, step, write-back, contact dispatch
//   .../resting           the same after the boxes have settled (most sleep)
// "awake" wakes every body before each step, outside the timed part, so the
// solver sees all 230 bodies every time: the worst case of a stage.
// Read the scene figures as ratios to BM_WorldStep of the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kGrid = 10;  // 10 x 10 stacks ...
constexpr int kStack = 2;  // ... of two boxes
constexpr int kBones = 30;
constexpr float kSpacing = 1.5f;
constexpr float kBoneLength = 0.3f;

Vector3 BoxPosition(int i, int j, int k) {
  return {(static_cast<float>(i) - kGrid / 2) * kSpacing, 0.5f + static_cast<float>(k),
          (static_cast<float>(j) - kGrid / 2) * kSpacing};
}

Vector3 BonePosition(int b) { return {0.7f, 12.0f - kBoneLength * (static_cast<float>(b) + 0.5f), 20.0f}; }

// --- The bare world -----------------------------------------------------------

struct WorldScene {
  PhysicsWorld world;
  std::vector<PhysicsBodyId> boxes;
  std::vector<PhysicsBodyId> bones;

  WorldScene() {
    uint64_t key = 1;
    auto box = [&](Vector3 half, bool trigger = false) {
      PhysicsShapeDef s;
      s.halfExtents = half;
      s.isTrigger = trigger;
      s.userData = key++;
      return s;
    };
    PhysicsBodyDef floor;
    floor.type = PhysicsBodyType::Static;
    floor.position = {0, -0.5f, 0};
    floor.shapes = {box({20, 0.5f, 20})};
    world.CreateBody(floor);
    for (int i = 0; i < kGrid; ++i) {
      for (int j = 0; j < kGrid; ++j) {
        for (int k = 0; k < kStack; ++k) {
          PhysicsBodyDef d;
          d.position = BoxPosition(i, j, k);
          d.shapes = {box({0.5f, 0.5f, 0.5f})};
          boxes.push_back(world.CreateBody(d));
        }
      }
    }
    PhysicsBodyDef anchor;
    anchor.type = PhysicsBodyType::Kinematic;
    anchor.position = {0.7f, 12.1f, 20.0f};
    anchor.shapes = {box({0.1f, 0.1f, 0.1f})};
    PhysicsBodyId previous = world.CreateBody(anchor);
    for (int b = 0; b < kBones; ++b) {
      PhysicsBodyDef d;
      d.position = BonePosition(b);
      d.mass = 0.1f;
      d.shapes = {box({0.05f, kBoneLength * 0.5f, 0.05f})};
      const PhysicsBodyId bone = world.CreateBody(d);
      PhysicsJointDef j;
      j.body = bone;
      j.connectedBody = previous;
      j.anchor = {0, kBoneLength * 0.5f, 0};
      j.connectedAnchor = b == 0 ? Vector3{0, -0.1f, 0} : Vector3{0, -kBoneLength * 0.5f, 0};
      world.CreateJoint(j);
      bones.push_back(bone);
      previous = bone;
    }
    world.SetVelocity(bones.back(), {3, 0, 0});  // a swinging rope
  }

  void Step() {
    for (PhysicsBodyId b : bones) world.AddForce(b, -world.Velocity(b), PhysicsForceMode::Force);
    world.Step(kStep);
  }
  void WakeAll() {
    for (PhysicsBodyId b : boxes) world.WakeUp(b);
    for (PhysicsBodyId b : bones) world.WakeUp(b);
  }
};

// --- The same scene through the components ------------------------------------------

struct ComponentScene {
  std::vector<Handle<Rigidbody>> bodies;
  std::vector<Handle<Rigidbody>> bones;

  ComponentScene() {
    Engine::Reset();
    Debug::SetConsoleEnabled(false);
    auto box = [](const std::string& name, Vector3 position, Vector3 size, Handle<Transform> parent) {
      Handle<GameObject> go = GameObject::Create(name);
      if (parent) go->transform()->SetParent(parent, false);
      go->transform()->SetPosition(position);
      go->AddComponent<BoxCollider>()->SetSize(size);
      return go;
    };
    box("Floor", {0, -0.5f, 0}, {40, 1, 40}, {});
    for (int i = 0; i < kGrid; ++i) {
      for (int j = 0; j < kGrid; ++j) {
        for (int k = 0; k < kStack; ++k) {
          bodies.push_back(box("Box", BoxPosition(i, j, k), {1, 1, 1}, {})->AddComponent<Rigidbody>());
        }
      }
    }
    Handle<GameObject> rope = box("Rope", {0.7f, 12.1f, 20.0f}, {0.2f, 0.2f, 0.2f}, {});
    rope->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Handle<Transform> parent = rope->transform();
    Handle<Rigidbody> previous = rope->GetComponent<Rigidbody>();
    for (int b = 0; b < kBones; ++b) {
      Handle<GameObject> bone =
          box("Bone" + std::to_string(b), BonePosition(b), {0.1f, kBoneLength, 0.1f}, parent);
      Handle<Rigidbody> rb = bone->AddComponent<Rigidbody>();
      rb->SetMass(0.1f);
      auto joint = bone->AddComponent<CharacterJoint>();
      joint->SetAnchor({0, kBoneLength * 0.5f, 0});
      joint->SetConnectedBody(previous);
      bones.push_back(rb);
      bodies.push_back(rb);
      previous = rb;
      parent = bone->transform();  // bones nest, as a rope's skeleton does
    }
    Physics::Simulate(kStep);  // builds the joints
    bones.back()->SetVelocity({3, 0, 0});
  }
  ~ComponentScene() { Engine::Reset(); }

  void Step() {
    for (const Handle<Rigidbody>& b : bones) b->AddForce(-b->velocity());
    Physics::Simulate(kStep);
  }
  void WakeAll() {
    for (const Handle<Rigidbody>& b : bodies) b->WakeUp();
  }
};

template <class Scene>
void RunSteps(benchmark::State& state, Scene& scene) {
  const bool awake = state.range(0) == 1;
  if (!awake) {
    for (int i = 0; i < 250; ++i) scene.Step();  // 5 s: the stacks settle and sleep
  } else {
    for (int i = 0; i < 25; ++i) scene.Step();  // warm-up
  }
  for (auto _ : state) {
    if (awake) {
      state.PauseTiming();
      scene.WakeAll();
      state.ResumeTiming();
    }
    scene.Step();
  }
  state.SetLabel(awake ? "awake" : "resting");
}

void BM_WorldStep(benchmark::State& state) {
  WorldScene scene;
  RunSteps(state, scene);
}

void BM_SceneStep(benchmark::State& state) {
  ComponentScene scene;
  RunSteps(state, scene);
}

BENCHMARK(BM_WorldStep)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SceneStep)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
