// Places a copy of an object template at the scene's root when its object is
// created, so that a scene file can use a ready-made group of objects (the
// swipe cutter of Slicing/SwipeCutter, say) without listing them. References
// inside the template point into the copy.
//
// Main thread only.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/reflect/SerializedFields.h"

class GameObject;

class PlaceTemplate : public Script {
 public:
  Handle<GameObject> template_;  // "template" in scene files

  void Awake() override;
  // The copy made in Awake (empty before, or without a template).
  Handle<GameObject> placed() const { return placed_; }

  SCINDRA_FIELDS(PlaceTemplate, template_)

 private:
  Handle<GameObject> placed_;
};
