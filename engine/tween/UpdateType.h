// Which phase of the frame loop advances a tween.
#pragma once

enum class UpdateType {
  Normal,  // the per-frame timers-and-tweens phase, by the frame's delta time
  Fixed,   // every physics step, by the fixed step (0.02 s); for rigid-body moves
};
