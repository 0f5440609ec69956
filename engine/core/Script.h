// The base of game components: a Behaviour with the per-frame callbacks, the
// contact callbacks and step routines (see Coroutine.h).
//
// Lifecycle, in the order it happens (Engine.h gives the whole frame):
//   Awake          once, when the component exists on an active object (for a
//                  loaded scene or a clone: after the whole tree is built)
//   OnEnable       after Awake, and whenever isActiveAndEnabled turns true
//   Start          once, before the first FixedUpdate/Update it receives, if
//                  enabled and active then (otherwise when it first is)
//   FixedUpdate    every fixed step (0.02 s), before the physics step
//   OnTriggerEnter / OnCollisionEnter (and Exit): during the physics step
//   Update         every frame
//   (step routines resume here)
//   LateUpdate     every frame, after all Updates, tweens and timers
//   OnApplicationPause(bool)  when the application is paused / resumed
//   OnDisable      whenever isActiveAndEnabled turns false, and before OnDestroy
//   OnDestroy      once, when destroyed (if Awake ran)
// The engine calls these on the main thread only; a behaviour that is not
// enabled gets no Start/FixedUpdate/Update/LateUpdate. Contact callbacks reach
// every awoken behaviour of an active object, enabled or not, as engines do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"

class Collider;   // engine/physics
class Collision;  // engine/physics

class Script : public Behaviour {
 public:
  Script();
  Script(const Script& other);
  Script& operator=(const Script&) { return *this; }
  ~Script() override;

  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(Collision& collision) { (void)collision; }
  virtual void OnCollisionExit(Collision& collision) { (void)collision; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }

  // Starts `routine` on this behaviour and runs it to its first yield. Empty
  // result (and an error in the log) when the object is inactive; an empty
  // routine is std::invalid_argument, one already started std::logic_error.
  Coroutine StartCoroutine(IEnumerator routine);
  // Stops a routine started on this behaviour; anything else is ignored.
  void StopCoroutine(const Coroutine& routine);
  void StopCoroutine(const IEnumerator& routine);
  void StopAllCoroutines();

  // For systems that send callbacks to one object (physics contacts): calls
  // `call` on every Script of `target` that has had Awake, enabled or
  // not, while the object is active in the hierarchy. The list is taken
  // first, so `call` may add or destroy components. Exceptions from `call`
  // are logged, not propagated.
  static void SendToObject(GameObject& target, const std::function<void(Script&)>& call);

  // Internal: set once Start has run.
  bool engineStarted() const { return started_; }

 private:
  friend struct EngineAccess;
  bool started_ = false;
  size_t behaviourIndex_ = SIZE_MAX;  // place in the engine's behaviour list
  int32_t routineCount_ = 0;
};
