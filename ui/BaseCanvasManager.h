// The base of every screen canvas under the UI root.
//
// Nothing tells a screen that the state changed: writers assign
// Variables::screenState, and each canvas that called SetScreenAction polls
// it through two value watches, evaluated once per frame after all updates:
//   open watch   the first observed value, then every change; each reported
//                value equal to this canvas's screen calls OnOpen()
//   close watch  the same values in overlapping pairs (previous, current);
//                a pair that leaves this canvas's screen calls OnClose()
// A state set and replaced between two evaluations is never seen. The watches
// run whether the canvas object is active or not (closed canvases hide
// themselves and still open), and end with the canvas's object.
//
// UIManager calls OnStart once at start-up, OnUpdate every frame and
// OnSceneLoaded after every scene load, in the order of its canvas list.
// Main thread only.
#pragma once

#include "engine/core/Script.h"
#include "ui/ScreenState.h"

class BaseCanvasManager : public Script {
 public:
  virtual void OnStart() = 0;
  virtual void OnUpdate() = 0;
  virtual void OnSceneLoaded() = 0;

 protected:
  virtual void OnOpen() = 0;
  virtual void OnClose() = 0;

  // Records the canvas's screen and starts its two watches. Call once, from
  // OnStart (a second call would start a second pair).
  void SetScreenAction(ScreenState thisScreen);
  // True exactly when the canvas's screen is the current one.
  bool IsThisScreen() const;
  // Loads the next stage, only while this canvas's screen is current (a press
  // that arrives after the state has moved on does nothing).
  void ToNextScene();
  // Reloads the current stage, only while this canvas's screen is current.
  void ReLoadScene();

  // Seconds from a screen's state change to its panel: 1.2, or 4.2 with the
  // debug setting isDelayScreenTrans. Read when the screen opens.
  static float ScreenChangeDelay();

 private:
  // Game until SetScreenAction sets it.
  ScreenState thisScreen = ScreenState::Game;
};
