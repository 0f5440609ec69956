// The scene-file loader on arbitrary text: parse, check and build into the
// engine, then reset it. A bad file must be a SceneLoadError and leave no
// object behind; anything else escaping is a fault. The components cover the
// field kinds a scene file can hold: numbers, flags, text, vectors,
// rotations, enumerations, nested records, lists, and references to objects,
// transforms and components.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Script.h"
#include "engine/log/Debug.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneDocument.h"
#include "engine/scene/SceneLoadError.h"
#include "engine/scene/SceneLoader.h"

namespace {

class FuzzBody : public Behaviour {
 public:
  float mass = 1.0f;
  bool kinematic = false;
  SCINDRA_FIELDS(FuzzBody, mass, kinematic)
};

class FuzzProbe : public Script {
 public:
  enum class Mode { Idle = 0, Swing = 2 };
  SCINDRA_NESTED_ENUM_NAMES(Mode, Idle, Swing)
  struct Link {
    std::string label;
    Handle<Transform> at;
    SCINDRA_FIELDS(Link, label, at)
  };
  float speed = 0.0f;
  int32_t count = 0;
  std::string note;
  Vector3 axis;
  Quaternion turn;
  Mode mode = Mode::Idle;
  Handle<GameObject> target;
  Handle<Transform> pivot;
  Handle<FuzzBody> body;
  std::vector<Handle<FuzzProbe>> peers;
  std::vector<Link> links;
  std::vector<float> weights;
  SCINDRA_FIELDS(FuzzProbe, speed, count, note, axis, turn, mode, target, pivot, body, peers, links, weights)
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Debug::SetConsoleEnabled(false);
  ComponentRegistry::Register<FuzzBody>();
  ComponentRegistry::Register<FuzzProbe>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine::Reset();
  try {
    const SceneDocument doc =
        SceneDocument::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.scene.json");
    SceneLoader::Build(doc);
    Engine::Frame(1.0f / 60.0f);
  } catch (const SceneLoadError&) {
    if (!Object::FindObjectsOfType<GameObject>(true).empty()) {
      std::fprintf(stderr, "fuzz_scene_file: a refused file left objects behind\n");
      std::abort();
    }
  }
  Engine::Reset();
  return 0;
}
