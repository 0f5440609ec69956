/*
 * Keeps a shared list of enabled event systems and, through one frame hook, has the first of them
 * turn mouse state into handler calls. Process refreshes pointer_, raycasts, then runs the move,
 * press, drag and release steps in that order; they share pointer_, so the press step fills in the
 * pressed and drag objects that the later steps read. The templates before the members find
 * handlers by dynamic_cast and climb the parents when an object has none. Objects are held as
 * handles and looked up again before use, because handlers may destroy them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClickTarget.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UILayout.h"

namespace {

// Two presses on the same object this close together count as a double click.
constexpr float kDoubleClickSeconds = 0.3f;

std::vector<Handle<EventSystem>>& Systems() {
  static std::vector<Handle<EventSystem>> systems;
  return systems;
}

Engine::HookId& HookIdRef() {
  static Engine::HookId id = 0;
  return id;
}

// Adds the hook once, however many systems are enabled. The id stays in a static, so HasHook is
// asked as well: an id the engine no longer knows leads to a new hook.
void EnsureHook() {
  Engine::HookId& id = HookIdRef();
  if (id != 0 && Engine::HasHook(id)) return;
  FrameHook hook;
  hook.phase = FramePhase::Input;
  hook.name = "ui events";
  hook.order = 100;  // after the other input hooks (pause / resume of scripted runs)
  // The system is looked up on each run rather than captured, so the hook does not depend on one
  // system, and a frame with none enabled does nothing.
  hook.run = [] {
    if (Handle<EventSystem> system = EventSystem::current()) system->Process();
  };
  hook.reset = [] { Systems().clear(); };
  id = Engine::AddHook(std::move(hook));
}

GameObject* ParentObject(const GameObject& object) {
  Transform* parent = object.transformRef().parentRef();
  return parent != nullptr ? &parent->gameObjectRef() : nullptr;
}

// Components of `object` that take event I right now.
template <class I>
std::vector<Handle<Component>> HandlersOn(const GameObject& object) {
  std::vector<Handle<Component>> found;
  if (!object.activeInHierarchy()) return found;
  const size_t count = object.componentCount();
  for (size_t i = 0; i < count; ++i) {
    Component& component = object.componentAt(i);
    if (component.engineDestroyed() || dynamic_cast<I*>(&component) == nullptr) continue;
    // A component that is not a Behaviour has no enabled state to test and is taken as it is.
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component);
        behaviour != nullptr && !behaviour->isActiveAndEnabled())
      continue;
    found.push_back(Handle<Component>(&component));
  }
  return found;
}

// Sends event I to every handler on the object; true when there was one.
template <class I>
bool Execute(const Handle<GameObject>& target, PointerEventData& data, void (I::*method)(PointerEventData&)) {
  GameObject* object = target.Get();
  if (object == nullptr) return false;
  // The handlers are gathered before the first call, so components added by a handler don't get
  // this event.
  const std::vector<Handle<Component>> handlers = HandlersOn<I>(*object);
  for (const Handle<Component>& handle : handlers) {
    Component* component = handle.Get();  // an earlier handler may have destroyed it
    if (component == nullptr) continue;
    auto* handler = dynamic_cast<I*>(component);
    try {
      (handler->*method)(data);
    } catch (const std::exception& e) {
      Debug::LogError("UI event handler of '" + component->name() + "' failed: " + e.what());
    } catch (...) {
      Debug::LogError("UI event handler of '" + component->name() + "' failed with an unknown exception");
    }
  }
  return !handlers.empty();
}

// The first object from `start` upward with a handler of I.
template <class I>
Handle<GameObject> GetEventHandler(const Handle<GameObject>& start) {
  // An object whose only handlers are disabled counts as having none, so the search goes on to its
  // parent.
  for (GameObject* o = start.Get(); o != nullptr; o = ParentObject(*o)) {
    if (!HandlersOn<I>(*o).empty()) return o->transformRef().gameObject();
  }
  return {};
}

// Returns the object that was chosen, which the press step stores as the pressed object; empty
// when nothing up to the root takes I.
template <class I>
Handle<GameObject> ExecuteHierarchy(const Handle<GameObject>& start, PointerEventData& data,
                                    void (I::*method)(PointerEventData&)) {
  const Handle<GameObject> handler = GetEventHandler<I>(start);
  if (handler) Execute<I>(handler, data, method);
  return handler;
}

std::vector<Handle<GameObject>> ChainOf(const Handle<GameObject>& start) {
  std::vector<Handle<GameObject>> chain;
  for (GameObject* o = start.Get(); o != nullptr; o = ParentObject(*o))
    chain.push_back(o->transformRef().gameObject());
  return chain;
}

bool Contains(const std::vector<Handle<GameObject>>& list, const Handle<GameObject>& object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

}  // namespace

void EventSystem::OnEnable() {
  EnsureHook();
  // Scripted clicks by object name find their widget through the UI.
  HeadlessRunner::SetClickTargetFinder(&UIClickTarget::Find);
  auto& systems = Systems();
  const Handle<EventSystem> self(this);
  if (std::find(systems.begin(), systems.end(), self) == systems.end()) systems.push_back(self);
}

void EventSystem::OnDisable() {
  auto& systems = Systems();
  systems.erase(std::remove(systems.begin(), systems.end(), Handle<EventSystem>(this)), systems.end());
  ResetPointer();
}

Handle<EventSystem> EventSystem::current() {
  auto& systems = Systems();
  // Objects ended without callbacks (Engine::Reset) leave empty handles.
  systems.erase(
      std::remove_if(systems.begin(), systems.end(), [](const Handle<EventSystem>& s) { return !s; }),
      systems.end());
  return systems.empty() ? Handle<EventSystem>() : systems.front();
}

bool EventSystem::IsPointerOverGameObject() const { return pointer_.pointerEnter.IsValid(); }

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPixels) {
  std::vector<RaycastResult> results;
  const std::vector<UICanvasNodes> canvases = UILayout::Collect();
  // Both loops run backwards because the nodes come in drawing order, so what is drawn last comes
  // first in the results.
  for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
    const auto& nodes = canvas->graphics;
    for (size_t i = nodes.size(); i-- > 0;) {
      const UIGraphicNode& node = nodes[i];
      const Graphic* graphic = node.graphic.Get();
      if (graphic == nullptr || !graphic->raycastTarget || !node.group.blocksRaycasts) continue;
      if (!UILayout::Contains(node, screenPixels)) continue;
      RaycastResult hit;
      hit.gameObject = graphic->gameObject();
      hit.graphic = node.graphic;
      hit.canvas = canvas->canvas;
      hit.sortingOrder = canvas->canvas->sortingOrder;
      hit.depth = static_cast<int32_t>(i);
      hit.screenPosition = screenPixels;
      results.push_back(hit);
    }
  }
  return results;
}

void EventSystem::ResetPointer() {
  pointer_ = PointerEventData();
  hasPreviousPosition_ = false;
}

void EventSystem::Process() {
  if (!isActiveAndEnabled()) return;
  const Vector3 mouse = Input::mousePosition();
  const Vector2 position(mouse.x, mouse.y);
  pointer_.Reset();
  pointer_.button = PointerEventData::InputButton::Left;
  // Needs the old position, so it must come before the assignment below: from (100, 50) to (103,
  // 46) gives (3, -4). The first dispatch after a reset has nothing to compare with and gets zero,
  // not a jump.
  pointer_.delta = hasPreviousPosition_ ? position - pointer_.position : Vector2::zero();
  pointer_.position = position;
  hasPreviousPosition_ = true;

  const std::vector<RaycastResult> hits = RaycastAll(position);
  pointer_.pointerCurrentRaycast = hits.empty() ? RaycastResult() : hits.front();
  const Handle<GameObject> hit = pointer_.pointerCurrentRaycast.gameObject;

  const bool pressed = Input::GetMouseButtonDown(0);
  const bool released = Input::GetMouseButtonUp(0);
  // Move comes first, so a widget gets Enter before the Down of the same frame. With no hit, the
  // whole old chain gets Exit.
  ProcessMove(hit);
  if (pressed) ProcessPress(true, false);
  // Skipped when down and up fall in one frame: such a press goes straight from down to up.
  if (!pressed || !released) ProcessDrag();
  if (released) ProcessPress(false, true);
}

void EventSystem::ProcessMove(const Handle<GameObject>& hit) {
  const std::vector<Handle<GameObject>> newChain = ChainOf(hit);
  // The objects left behind get Exit (innermost first), the new ones Enter.
  const std::vector<Handle<GameObject>> oldChain = hovered_;
  for (const Handle<GameObject>& object : oldChain) {
    if (!Contains(newChain, object))
      Execute<IPointerExitHandler>(object, pointer_, &IPointerExitHandler::OnPointerExit);
  }
  pointer_.pointerEnter = hit;
  // Walked from the root down, so parents get Enter before children. Moving from one button to
  // another in the same panel touches only the buttons, as the panel is in both chains.
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
    if (!Contains(oldChain, *it))
      Execute<IPointerEnterHandler>(*it, pointer_, &IPointerEnterHandler::OnPointerEnter);
  }
  hovered_ = newChain;
}

void EventSystem::ProcessPress(bool pressed, bool released) {
  const Handle<GameObject> hit = pointer_.pointerCurrentRaycast.gameObject;
  if (pressed) {
    pointer_.eligibleForClick = true;
    pointer_.delta = Vector2::zero();
    pointer_.dragging = false;
    pointer_.useDragThreshold = true;
    pointer_.pressPosition = pointer_.position;
    pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;

    // Runs before the click count is updated, so OnPointerDown still sees the clickCount of the
    // press before.
    Handle<GameObject> newPressed =
        ExecuteHierarchy<IPointerDownHandler>(hit, pointer_, &IPointerDownHandler::OnPointerDown);
    if (!newPressed) newPressed = GetEventHandler<IPointerClickHandler>(hit);
    const float now = Time::unscaledTime();
    // The time is measured from the previous press, not the first: presses on one object at 1.0,
    // 1.2 and 1.4 s count 1, 2, 3, and one at 1.8 s starts at 1 again. A press on nothing also
    // gives 1.
    if (newPressed && newPressed == lastPressed_ && now - pointer_.clickTime < kDoubleClickSeconds) {
      ++pointer_.clickCount;
    } else {
      pointer_.clickCount = 1;
    }
    pointer_.clickTime = now;
    lastPressed_ = newPressed;
    pointer_.pointerPress = newPressed;
    pointer_.rawPointerPress = hit;
    pointer_.pointerDrag = GetEventHandler<IDragHandler>(hit);
    if (pointer_.pointerDrag) {
      Execute<IInitializePotentialDragHandler>(pointer_.pointerDrag, pointer_,
                                               &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
  }
  if (released) {
    Execute<IPointerUpHandler>(pointer_.pointerPress, pointer_, &IPointerUpHandler::OnPointerUp);
    // Searched after PointerUp has run, so a handler that deactivates or moves objects there can
    // change who takes the click.
    const Handle<GameObject> clickHandler = GetEventHandler<IPointerClickHandler>(hit);
    if (pointer_.pointerPress && pointer_.pointerPress == clickHandler && pointer_.eligibleForClick) {
      Execute<IPointerClickHandler>(pointer_.pointerPress, pointer_, &IPointerClickHandler::OnPointerClick);
    }
    // Only ProcessDrag sets dragging, so a press that stayed under the threshold ends without Drop
    // or EndDrag.
    if (pointer_.pointerDrag && pointer_.dragging) {
      ExecuteHierarchy<IDropHandler>(hit, pointer_, &IDropHandler::OnDrop);
      Execute<IEndDragHandler>(pointer_.pointerDrag, pointer_, &IEndDragHandler::OnEndDrag);
    }
    // Cleared only now, so that the handlers called above can still read the press and drag
    // objects.
    pointer_.eligibleForClick = false;
    pointer_.pointerPress = {};
    pointer_.rawPointerPress = {};
    pointer_.pointerDrag = {};
    pointer_.dragging = false;
  }
}

void EventSystem::ProcessDrag() {
  if (!pointer_.pointerDrag || !Input::GetMouseButton(0)) return;
  if (!pointer_.dragging) {
    const Vector2 moved = pointer_.position - pointer_.pressPosition;
    const float threshold = static_cast<float>(std::max(pixelDragThreshold, 0));
    // Compares squares, which needs no root: with threshold 10 a move of (6, 8) gives 36 + 64 =
    // 100 >= 100 and starts the drag. A negative setting counts as 0, which lets the drag start
    // without movement.
    if (!pointer_.useDragThreshold || Vector2::Dot(moved, moved) >= threshold * threshold) {
      Execute<IBeginDragHandler>(pointer_.pointerDrag, pointer_, &IBeginDragHandler::OnBeginDrag);
      pointer_.dragging = true;
    }
  }
  if (pointer_.dragging && pointer_.IsPointerMoving()) {
    // The drag takes the press over: the pressed widget is let go, no click.
    if (pointer_.pointerPress && pointer_.pointerPress != pointer_.pointerDrag) {
      Execute<IPointerUpHandler>(pointer_.pointerPress, pointer_, &IPointerUpHandler::OnPointerUp);
      pointer_.eligibleForClick = false;
      pointer_.pointerPress = {};
      pointer_.rawPointerPress = {};
    }
    Execute<IDragHandler>(pointer_.pointerDrag, pointer_, &IDragHandler::OnDrag);
  }
}
