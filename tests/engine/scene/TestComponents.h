// Small components for the scene tests: each records its lifecycle in one
// shared journal, so tests can see the order of creation and start hooks.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/scene/ComponentRegistry.h"
#include "tests/TempFolder.h"

namespace scene_test {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

struct TestMesh {
  std::string path;
};

// Plain data: no enabled flag.
class Marker : public Component {
 public:
  std::string note;
  SCINDRA_FIELDS(Marker, note)
};

class Body : public Behaviour {
 public:
  float mass() const { return mass_; }

 private:
  float mass_ = 1.0f;  // "mass" in files

 public:
  SCINDRA_FIELDS(Body, mass_)
};

class HeavyBody : public Body {
 public:
  float density = 2.0f;
  SCINDRA_FIELDS_DERIVED(HeavyBody, Body, density)
};

class Probe : public Script {
 public:
  enum class Mode { Idle = 0, Swing = 2 };
  SCINDRA_NESTED_ENUM_NAMES(Mode, Idle, Swing)

  struct Link {
    std::string label;
    Handle<Transform> at;
    SCINDRA_FIELDS(Link, label, at)
  };

  void Awake() override { Journal().push_back("Awake " + name()); }
  void OnEnable() override { Journal().push_back("OnEnable " + name()); }
  void Start() override { Journal().push_back("Start " + name()); }
  void OnDestroy() override { Journal().push_back("OnDestroy " + name()); }

  float speed = 0.0f;
  Mode mode = Mode::Idle;
  Handle<GameObject> target;
  Handle<Transform> pivot;
  Handle<Body> body;
  Handle<Probe> peer;
  std::vector<Handle<Probe>> peers;
  std::vector<Link> links;
  std::shared_ptr<TestMesh> mesh;
  Handle<GameObject> prefab;

 private:
  int hidden = 0;

 public:
  int hiddenValue() const { return hidden; }
  SCINDRA_FIELDS(Probe, speed, mode, target, pivot, body, peer, peers, links, mesh, prefab, hidden)
};

// Fails while being built, after the file was found sound: the loader must
// then take back everything it made.
class Exploding : public Script {
 public:
  Exploding() { throw std::runtime_error("Exploding cannot be made"); }
  SCINDRA_FIELDS(Exploding)
};

inline void RegisterTestComponents() {
  ComponentRegistry::Register<Marker>();
  ComponentRegistry::Register<Body>();
  ComponentRegistry::Register<HeavyBody>();
  ComponentRegistry::Register<Probe>();
  ComponentRegistry::Register<Exploding>();
}

// A folder of its own per test, removed afterwards.
using TempDir = Scindra::Testing::TempFolder;

}  // namespace scene_test
