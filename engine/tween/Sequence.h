// A handle to a sequence of tweens, intervals and callbacks (Tweens::Sequence).
// Steps are added before the sequence starts, which is at its first advance,
// so a sequence built in one go plays as built. Adding to a sequence that has
// started, nesting a tween that has started or is already nested, and nesting
// a sequence into itself are refused with an error in the log. A nested tween
// is played by its sequence only; a nested tween without end plays one loop.
// Main thread only.
#pragma once

#include <functional>

#include "engine/tween/LoopType.h"
#include "engine/tween/TweenOptions.h"

class SequenceCore;

class Sequence : public TweenOptions<Sequence> {
 public:
  using TweenOptions<Sequence>::TweenOptions;

  // Adds `tween` at the end of the sequence.
  Sequence& Append(const Tween& tween);
  // Adds `tween` at the start position of the previously added step, so that
  // both play together.
  Sequence& Join(const Tween& tween);
  // Adds `tween` at `atPosition` seconds from the start.
  Sequence& Insert(float atPosition, const Tween& tween);
  // Lengthens the sequence by `seconds` of waiting.
  Sequence& AppendInterval(float seconds);
  // Adds a callback at the current end; it fires once per loop, when the
  // sequence reaches that position.
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atPosition, std::function<void()> callback);

  static LoopType AcceptLoopType(LoopType type);

 private:
  SequenceCore* Editable(const char* operation) const;
  bool CheckTime(const char* operation, float seconds) const;
  bool Nest(const char* operation, const Tween& tween, double start);
};

#include "engine/tween/TweenOptions.inl"
