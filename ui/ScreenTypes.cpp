/*
 * Hands the component types of the screens to the scene registry, one call per type, together with
 * the loader for sprites. A new component needs both its header among the includes and its own
 * Register line.
 */
#include "ui/ScreenTypes.h"

// The scene registry reads reference fields of these types: they must be complete here.

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/ClearCanvasManager.h"
#include "ui/CoinCountView.h"
#include "ui/CoinGetAnim.h"
#include "ui/DebugCanvasManager.h"
#include "ui/EventTriggerController.h"
#include "ui/FailedCanvasManager.h"
#include "ui/GameCanvasManager.h"
#include "ui/SplashCanvasManager.h"
#include "ui/SwitchSEButtonController.h"
#include "ui/SwitchVibrationButtonController.h"
#include "ui/TutrialHandController.h"
#include "ui/UICameraController.h"
#include "ui/UIManager.h"

void RegisterScreenTypes() {
  // Sprite fields, such as onSprite and offSprite of the two switch buttons, refer to assets and
  // not to scene objects, so they need a loader besides the registered types.
  RegisterSpriteLoader();  // "sprite": "UI/Next" in the start scene
  // Register is a template that works on the class itself, so a forward declaration is not enough
  // and each type's own header is included above.
  ComponentRegistry::Register<UIManager>();
  ComponentRegistry::Register<UICameraController>();
  ComponentRegistry::Register<SplashCanvasManager>();
  ComponentRegistry::Register<GameCanvasManager>();
  ComponentRegistry::Register<ClearCanvasManager>();
  ComponentRegistry::Register<FailedCanvasManager>();
  ComponentRegistry::Register<DebugCanvasManager>();
  ComponentRegistry::Register<SwitchSEButtonController>();
  ComponentRegistry::Register<SwitchVibrationButtonController>();
  ComponentRegistry::Register<CoinCountView>();
  ComponentRegistry::Register<CoinGetAnim>();
  ComponentRegistry::Register<TutrialHandController>();
  ComponentRegistry::Register<EventTriggerController>();
}
