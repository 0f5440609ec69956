/*
 * Checks and forwards the steps by which a sequence is filled; the timeline itself is kept in
 * SequenceCore. Each public method first asks Editable for the core, then checks its time or
 * tween, and only then adds the step. A refused step leaves the timeline as it was, and the method
 * still returns the sequence so that a call chain goes on.
 */
#include "engine/tween/Sequence.h"

#include <cmath>
#include <string>

#include "engine/log/Debug.h"
#include "engine/tween/SequenceCore.h"

// Any other loop type is replaced with a warning, not refused, so the caller can use the result
// directly.
LoopType Sequence::AcceptLoopType(LoopType type) {
  if (type != LoopType::Restart) {
    Debug::LogWarning("Sequence SetLoops: sequences only restart their loops; using Restart");
  }
  return LoopType::Restart;
}

SequenceCore* Sequence::Editable(const char* operation) const {
  TweenCore* c = Configurable();
  if (!c) return nullptr;  // killed or completed: inert like every other operation
  if (c->startupDone) {
    Debug::LogError(std::string("Sequence ") + operation +
                    ": the sequence has already started; steps can only be added before its "
                    "first advance");
    return nullptr;
  }
  if (c->inSequence) {
    Debug::LogError(std::string("Sequence ") + operation +
                    ": the sequence is nested in another one; fill it before nesting it");
    return nullptr;
  }
  // The cast is unchecked: it relies on the core behind a Sequence being a SequenceCore.
  return static_cast<SequenceCore*>(c);
}

bool Sequence::CheckTime(const char* operation, float seconds) const {
  // isfinite also rejects NaN and infinity; zero is allowed.
  if (std::isfinite(seconds) && seconds >= 0.0f) return true;
  Debug::LogError(std::string("Sequence ") + operation +
                  ": the time must be a finite number of seconds >= 0, got " + std::to_string(seconds));
  return false;
}

bool Sequence::Nest(const char* operation, const Tween& tween, double start) {
  SequenceCore* s = Editable(operation);
  if (!s) return false;
  const std::shared_ptr<TweenCore>& t = tween.Core();
  const char* problem = nullptr;
  // Must stay the first test, as the later ones dereference t.
  if (!t || !t->active) {
    problem = "the tween is empty, killed or complete";
  } else if (t->inSequence) {
    problem = "the tween is already nested in a sequence";
  } else if (t->startupDone) {
    problem = "the tween has already started";
  } else if (auto* nested = dynamic_cast<SequenceCore*>(t.get()); nested && nested->Contains(s)) {
    // Nesting a sequence that already holds this one would close a cycle. For a plain tween the
    // cast gives null and the test is skipped.
    problem = "a sequence cannot contain itself";
  }
  if (problem) {
    Debug::LogError(std::string("Sequence ") + operation + ": " + problem);
    return false;
  }
  s->AddTween(start, t);
  return true;
}

Sequence& Sequence::Append(const Tween& tween) {
  // The start is the duration before the tween is added: after 2 seconds of steps it starts at 2.
  // Nest is skipped when Editable fails, so the error is logged once.
  if (SequenceCore* s = Editable("Append")) Nest("Append", tween, s->duration);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  // Uses the start of the last added step, not the end of the sequence, so the tween runs
  // alongside that step.
  if (SequenceCore* s = Editable("Join")) Nest("Join", tween, s->lastAddedStart);
  return *this;
}

Sequence& Sequence::Insert(float atPosition, const Tween& tween) {
  // Editable comes first, so an inert sequence ignores even a bad time without logging.
  if (Editable("Insert") && CheckTime("Insert", atPosition)) Nest("Insert", tween, atPosition);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  SequenceCore* s = Editable("AppendInterval");
  if (s && CheckTime("AppendInterval", seconds)) s->AddInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  // The callback sits at the current end; steps appended later do not move it.
  if (SequenceCore* s = Editable("AppendCallback")) s->AddCallback(s->duration, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
  SequenceCore* s = Editable("InsertCallback");
  if (s && CheckTime("InsertCallback", atPosition)) s->AddCallback(atPosition, std::move(callback));
  return *this;
}
