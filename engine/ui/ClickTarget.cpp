/*
 * Finds the screen point at which to click an object given by name. Find collects the active
 * objects of that name, keeps to those with a click or press handler, and searches the graphics
 * from UILayout::Collect for one to aim at. The first candidate with a graphic decides the result;
 * if none has one, error tells how far the search got.
 */
#include "engine/ui/ClickTarget.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UILayout.h"

namespace {

bool TakesThePointer(const GameObject& object) {
  for (size_t i = 0; i < object.componentCount(); ++i) {
    const Component& c = object.componentAt(i);
    // The handler interfaces are separate bases beside Component, so finding them takes a
    // dynamic_cast.
    if (dynamic_cast<const IPointerClickHandler*>(&c) != nullptr ||
        dynamic_cast<const IPointerDownHandler*>(&c) != nullptr) {
      return true;
    }
  }
  return false;
}

// The walk starts at the object itself, so an object counts as below itself.
bool IsAtOrBelow(const GameObject& object, const GameObject& ancestor) {
  for (const Transform* t = &object.transformRef(); t != nullptr; t = t->parent().Get()) {
    if (&t->gameObjectRef() == &ancestor) return true;
  }
  return false;
}

}  // namespace

std::optional<Vector2> UIClickTarget::Find(const std::string& objectName, std::string& error) {
  std::vector<Handle<GameObject>> named;
  bool inactiveOnly = false;
  for (const Handle<GameObject>& go : Object::FindObjectsOfType<GameObject>(/*includeInactive=*/true)) {
    if (go->name() != objectName) continue;
    if (!go->activeInHierarchy()) {
      inactiveOnly = true;
      continue;
    }
    named.push_back(go);
  }
  if (named.empty()) {
    error = inactiveOnly ? "the object of that name is inactive" : "no object has that name";
    return std::nullopt;
  }
  const std::vector<UICanvasNodes> canvases = UILayout::Collect();
  bool anyClickable = false;
  for (const Handle<GameObject>& go : named) {
    if (!TakesThePointer(*go)) continue;
    anyClickable = true;
    // Its own graphic first, else the first drawn below it.
    const UIGraphicNode* best = nullptr;
    // A graphic below the object is kept only provisionally: the object's own graphic replaces it
    // even when it comes later in the list.
    for (const UICanvasNodes& canvas : canvases) {
      for (const UIGraphicNode& node : canvas.graphics) {
        const Graphic* graphic = node.graphic.Get();
        if (graphic == nullptr) continue;
        const GameObject& owner = graphic->gameObjectRef();
        if (&owner == go.Get()) {
          best = &node;
          break;
        }
        if (best == nullptr && IsAtOrBelow(owner, *go)) best = &node;
      }
      // The inner break leaves one canvas only. The search ends here for an own graphic, while a
      // descendant's leaves the remaining canvases to be tried.
      if (best != nullptr && best->graphic->gameObject() == go) break;
    }
    if (best == nullptr) continue;
    Vector2 centre;
    // Mean of the four corners, which is the centre for a rotated rectangle too: (10,20), (10,40),
    // (50,40), (50,20) give (30,30).
    for (const Vector2& corner : best->corners) centre = centre + corner * 0.25f;
    return centre;
  }
  error = anyClickable ? "it is not drawn on any enabled canvas"
                       : "it has no widget that takes clicks or presses (Button, Toggle, EventTrigger, ...)";
  return std::nullopt;
}
