#include "engine/ui/UILayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Finite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace {

// What a component is to the layout walk. Worked out once per dynamic type:
// the walk visits every component of every UI object each frame, and a
// failed dynamic_cast per kind and component costs more than the layout.
enum KindBits : uint8_t {
  kCanvas = 1,
  kRectTransform = 2,
  kCanvasGroup = 4,
  kSelectable = 8,
  kGraphic = 16,
};

uint8_t KindOf(Component& component) {
  struct Entry {
    const std::type_info* type;
    uint8_t kind;
  };
  static std::vector<Entry> cache;
  const std::type_info& type = typeid(component);
  for (const Entry& e : cache) {
    if (*e.type == type) return e.kind;
  }
  uint8_t kind = 0;
  if (dynamic_cast<Canvas*>(&component) != nullptr) kind |= kCanvas;
  if (dynamic_cast<RectTransform*>(&component) != nullptr) kind |= kRectTransform;
  if (dynamic_cast<CanvasGroup*>(&component) != nullptr) kind |= kCanvasGroup;
  if (dynamic_cast<Selectable*>(&component) != nullptr) kind |= kSelectable;
  if (dynamic_cast<Graphic*>(&component) != nullptr) kind |= kGraphic;
  cache.push_back(Entry{&type, kind});
  return kind;
}

template <class T>
T* First(const GameObject& object) {
  return object.GetComponent<T>().Get();
}

void ApplyGroup(const CanvasGroup& group, UIGroupState& state) {
  if (group.engineDestroyed() || !group.enabled()) return;
  const float alpha = std::clamp(std::isnan(group.alpha) ? 0.0f : group.alpha, 0.0f, 1.0f);
  if (group.ignoreParentGroups) {
    state = UIGroupState{alpha, group.interactable, group.blocksRaycasts};
  } else {
    state.alpha *= alpha;
    state.interactable = state.interactable && group.interactable;
    state.blocksRaycasts = state.blocksRaycasts && group.blocksRaycasts;
  }
}

void ApplyGroups(const GameObject& object, UIGroupState& state) {
  const size_t count = object.componentCount();
  for (size_t i = 0; i < count; ++i) {
    Component& c = object.componentAt(i);
    if ((KindOf(c) & kCanvasGroup) != 0) ApplyGroup(static_cast<CanvasGroup&>(c), state);
  }
}

Matrix4x4 LocalMatrix(const Transform& t) {
  return Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale());
}

Vector2 ToScreen(const Matrix4x4& m, float x, float y) {
  const Vector3 p = m.MultiplyPoint3x4(Vector3(x, y, 0.0f));
  return {p.x, p.y};
}

// Walks one root canvas in pre-order (an object, then its children's
// subtrees in child order: back to front) with an explicit stack, since a
// UI tree may be deeper than the call stack.
struct Walker {
  std::vector<UIGraphicNode>* out;
  std::vector<Selectable*> selectables;  // scratch, per object
  std::vector<Graphic*> graphics;

  // An object still to visit with what it inherits from its parent.
  struct Pending {
    const GameObject* object;
    Rect parentRect;
    Matrix4x4 parentMatrix;
    UIGroupState group;
  };
  std::vector<Pending> pending;

  void Walk(const Canvas& root) {
    pending.clear();
    pending.push_back(Pending{&root.gameObjectRef(), Rect(), Matrix4x4::identity(), UIGroupState{}});
    bool isRoot = true;
    while (!pending.empty()) {
      const Pending next = pending.back();
      pending.pop_back();
      Visit(*next.object, next.parentRect, next.parentMatrix, next.group, isRoot, root);
      isRoot = false;
    }
  }

  // Lays out and collects one object, then queues its children.
  void Visit(const GameObject& object, const Rect& parentRect, const Matrix4x4& parentMatrix,
             UIGroupState group, bool isRoot, const Canvas& root) {
    if (!object.activeInHierarchy()) return;
    const Transform& t = object.transformRef();
    RectTransform* rt = nullptr;
    Canvas* nested = nullptr;
    const size_t firstSelectable = selectables.size();
    const size_t firstGraphic = graphics.size();
    const size_t count = object.componentCount();
    for (size_t i = 0; i < count; ++i) {
      Component& c = object.componentAt(i);
      if (c.engineDestroyed()) continue;
      const uint8_t kind = KindOf(c);
      if (kind == 0) continue;
      if ((kind & kCanvas) != 0 && nested == nullptr) nested = static_cast<Canvas*>(&c);
      if ((kind & kRectTransform) != 0 && rt == nullptr) rt = static_cast<RectTransform*>(&c);
      if ((kind & kCanvasGroup) != 0) ApplyGroup(static_cast<CanvasGroup&>(c), group);
      if ((kind & kSelectable) != 0) selectables.push_back(static_cast<Selectable*>(&c));
      if ((kind & kGraphic) != 0) graphics.push_back(static_cast<Graphic*>(&c));
    }
    Rect rect;
    Matrix4x4 matrix;
    if (isRoot) {
      rect = root.canvasRect();
      matrix = root.screenFromCanvas();
    } else {
      if (nested != nullptr && !nested->enabled()) {
        selectables.resize(firstSelectable);
        graphics.resize(firstGraphic);
        return;
      }
      if (rt != nullptr) {
        rt->SyncWithParentRect(parentRect);
        rect = rt->RectForParent(parentRect);
      } else {
        rect = parentRect;
      }
      matrix = parentMatrix * LocalMatrix(t);
    }

    // Selectables first: their tint is read with the graphics below.
    for (size_t i = firstSelectable; i < selectables.size(); ++i)
      selectables[i]->UpdateTransition(group.interactable);
    for (size_t i = firstGraphic; i < graphics.size(); ++i) {
      Graphic* graphic = graphics[i];
      if (!graphic->isActiveAndEnabled()) continue;
      if (!Finite(matrix) || !Finite(rect)) continue;  // bad scene values: neither drawn nor hit
      UIGraphicNode node;
      node.graphic = Handle<Graphic>(graphic);
      node.screenFromLocal = matrix;
      node.localRect = rect;
      node.corners = {ToScreen(matrix, rect.xMin(), rect.yMin()), ToScreen(matrix, rect.xMin(), rect.yMax()),
                      ToScreen(matrix, rect.xMax(), rect.yMax()), ToScreen(matrix, rect.xMax(), rect.yMin())};
      node.group = group;
      out->push_back(std::move(node));
    }
    selectables.resize(firstSelectable);
    graphics.resize(firstGraphic);

    // Nothing above runs game code (UpdateTransition only tints), so the
    // tree cannot change while it is walked. Last child first: the first
    // comes off the stack next.
    for (int32_t i = t.childCount() - 1; i >= 0; --i)
      pending.push_back(Pending{&t.GetChildRef(i).gameObjectRef(), rect, matrix, group});
  }
};

}  // namespace

namespace UILayout {

std::vector<UICanvasNodes> Collect() {
  std::vector<Handle<Canvas>> roots;
  for (const Handle<Canvas>& canvas : Canvas::EnabledCanvases()) {
    Canvas* c = canvas.Get();
    // Templates never enable, so only scene objects are here.
    if (c != nullptr && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(canvas);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Handle<Canvas>& a, const Handle<Canvas>& b) {
    return a->sortingOrder < b->sortingOrder;
  });
  std::vector<UICanvasNodes> result;
  result.reserve(roots.size());
  for (const Handle<Canvas>& canvas : roots) {
    UICanvasNodes nodes;
    nodes.canvas = canvas;
    Walker walker{&nodes.graphics, {}, {}, {}};
    walker.Walk(*canvas);
    result.push_back(std::move(nodes));
  }
  return result;
}

void Resolve(const GameObject& object, Rect& rect, Matrix4x4& toScreen, bool& underCanvas) {
  // From the root down to `object` (walked up first, without recursing: the
  // chain may be deeper than the call stack). Above the first canvas only the
  // RectTransforms are brought in step; the world matrix is the object's own.
  std::vector<const GameObject*> chain;
  for (const Transform* t = &object.transformRef(); t != nullptr; t = t->parentRef())
    chain.push_back(&t->gameObjectRef());
  rect = Rect();
  toScreen = Matrix4x4::identity();
  underCanvas = false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GameObject& o = **it;
    const Rect parentRect = rect;
    if (!underCanvas) {
      if (Canvas* canvas = First<Canvas>(o)) {
        rect = canvas->canvasRect();
        toScreen = canvas->screenFromCanvas();
        underCanvas = true;
        continue;
      }
    }
    if (RectTransform* rt = First<RectTransform>(o)) {
      rt->SyncWithParentRect(parentRect);
      rect = rt->RectForParent(parentRect);
    } else {
      rect = parentRect;
    }
    if (underCanvas) toScreen = toScreen * LocalMatrix(o.transformRef());
  }
  if (!underCanvas) toScreen = object.transformRef().localToWorldMatrix();
}

UIGroupState GroupStateOf(const GameObject& object) {
  // Groups apply outermost first; collect the chain up to the first group
  // that ignores its parents.
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &object; o != nullptr;) {
    chain.push_back(o);
    bool stop = false;
    const size_t count = o->componentCount();
    for (size_t i = 0; i < count; ++i) {
      auto* group = dynamic_cast<CanvasGroup*>(&o->componentAt(i));
      if (group != nullptr && !group->engineDestroyed() && group->enabled() && group->ignoreParentGroups)
        stop = true;
    }
    if (stop) break;
    Transform* parent = o->transformRef().parentRef();
    o = parent != nullptr ? &parent->gameObjectRef() : nullptr;
  }
  UIGroupState state;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) ApplyGroups(**it, state);
  return state;
}

bool Contains(const UIGraphicNode& node, const Vector2& p) {
  const Matrix4x4& m = node.screenFromLocal;
  // Overlay UI is flat: solve the 2 x 2 part for the local point.
  const double a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
  const double det = a * d - b * c;
  if (!(std::fabs(det) > 1e-12)) return false;  // zero scale (or NaN): nothing to hit
  const double px = p.x - m(0, 3), py = p.y - m(1, 3);
  const Vector2 local(static_cast<float>((d * px - b * py) / det),
                      static_cast<float>((a * py - c * px) / det));
  if (!node.localRect.Contains(local)) return false;
  const Graphic* graphic = node.graphic.Get();
  return graphic != nullptr && graphic->IsRaycastLocationValid(local);
}

}  // namespace UILayout
