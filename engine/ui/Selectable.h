// The base of widgets the player operates (Button, Toggle, Dropdown): the
// interactable switch and the colour-tint feedback of its target graphic.
//
// A Selectable reacts only when IsInteractable(): its own `interactable`
// and every CanvasGroup above allows it (see CanvasGroup.h). States, shown
// as a tint of `targetGraphic` (colors.x * colorMultiplier): Disabled when
// not interactable, Pressed while the pointer that pressed it is held and
// over it, Highlighted while the pointer is over it, else Normal. The tint
// follows at the next pointer event or layout walk. Main thread only.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UILayout.h"

class Graphic;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
  Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
  Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
  float colorMultiplier = 1.0f;

  SCINDRA_FIELDS(ColorBlock, normalColor, highlightedColor, pressedColor, disabledColor, colorMultiplier)
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None, ColorTint };
  SCINDRA_NESTED_ENUM_NAMES(Transition, None, ColorTint)
  enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  // The graphic that shows the state; a graphic on the same object when the
  // scene sets none (taken in Awake).
  Handle<Graphic> targetGraphic;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Active, enabled and allowed by `interactable` and the groups above.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  SelectionState SelectionStateFor(bool groupsAllow) const;
  // Pushes the tint of the current state to targetGraphic (and what else a
  // widget shows of its state). The layout walk calls it every time.
  void UpdateTransition() { UpdateTransition(UILayout::GroupStateOf(gameObjectRef()).interactable); }
  // The same, when the caller knows whether the groups above allow it.
  virtual void UpdateTransition(bool groupsAllow);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

 protected:
  bool isPointerInside_ = false;
  bool isPointerDown_ = false;

 public:
  SCINDRA_FIELDS(Selectable, interactable, transition, colors, targetGraphic)
};
