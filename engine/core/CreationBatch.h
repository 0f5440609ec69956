// Builds many objects as one unit: while a batch is open, AddComponent and
// SetActive run no Awake/OnEnable; when the outermost batch commits, every
// component created in it gets Awake and then OnEnable, object by object in
// creation order (so every creation hook of a loaded scene or a clone runs
// after the whole tree and its references exist, and before any Start).
//
// Cancel() instead destroys every object created in the batch without
// running any hook: a scene load that fails leaves nothing behind.
// Leaving the scope without Commit() or Cancel() commits. Batches nest: an
// inner batch that commits joins the outer one (hooks run when the outermost
// commits); an inner batch that cancels removes only what it created itself.
// Main thread only.
#pragma once

#include <cstddef>

class CreationBatch {
 public:
  CreationBatch();
  ~CreationBatch();
  CreationBatch(const CreationBatch&) = delete;
  CreationBatch& operator=(const CreationBatch&) = delete;

  void Commit();
  void Cancel();

  // True while any batch is open.
  static bool IsOpen();

 private:
  bool done_ = false;
  size_t objectMark_ = 0;  // what was already in the open batch when this one began
  size_t componentMark_ = 0;
};
