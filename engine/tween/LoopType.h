// How a looping tween starts each loop after the first.
#pragma once

enum class LoopType {
  Restart,      // every loop plays from the start value again
  Yoyo,         // every second loop plays backwards (back and forth)
  Incremental,  // every loop continues from where the previous one ended
};
