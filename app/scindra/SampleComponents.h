// Small general-purpose components that the sample scenes in assets/ use, so
// that a headless run shows frames, input, scene loads and traced values
// before the game's own components exist.
#pragma once

#include <string>

#include "engine/core/Script.h"
#include "engine/core/Trace.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"

// Marks its object's tree to survive scene loads (like the UI root).
class KeepAcrossLoads : public Script {
 public:
  void Awake() override;
  SCINDRA_FIELDS(KeepAcrossLoads)
};

// Turns its object about `axis` at `degreesPerSecond` (game time); with a
// `traceName` its local Euler angles are a traced value.
class Spinner : public Script {
 public:
  Spinner() = default;
  Spinner(const Spinner& other);
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  Vector3 axis = Vector3::up();
  float degreesPerSecond = 90.0f;
  std::string traceName;

 private:
  Trace::ValueId traceId_ = 0;

 public:
  SCINDRA_FIELDS(Spinner, axis, degreesPerSecond, traceName)
};

// Logs pointer presses and releases (pixels), and on a release loads the scene
// `loadOnRelease` when it is a build index (>= 0).
class PointerLogger : public Script {
 public:
  void Update() override;

  std::string label = "pointer";
  int32_t loadOnRelease = -1;
  SCINDRA_FIELDS(PointerLogger, label, loadOnRelease)
};

// Logs `message` when its method Log is called: a button's onClick or an
// event trigger bound to "ClickLogger.Log" in a scene file shows in the trace.
class ClickLogger : public Script {
 public:
  std::string message = "clicked";
  void Log();
  SCINDRA_FIELDS(ClickLogger, message)
  SCINDRA_METHODS(ClickLogger, Log)
};

// Registers the components above with the component registry.
void RegisterSampleComponents();
