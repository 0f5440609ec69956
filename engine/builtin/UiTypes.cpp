/*
 * Makes the UI component types known to the component registry, after setting up how sprite
 * resources are loaded and explained. Nothing is created here; the calls only fill tables that
 * later lookups use, so this has to run before a scene that names these types is read.
 */
#include <stdexcept>

#include "engine/builtin/BuiltinAssets.h"
#include "engine/builtin/EngineTypes.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

void RegisterUiTypes() {
  RegisterSpriteLoader();  // sprite fields hold resource paths ("UI/Play")
  // What that loader does, for the resolver to say why a picture failed.
  BuiltinAssets::ExplainKind<Sprite>("Sprite", {".png", ".jpg", ".jpeg"}, [](const ResourceFile& f) {
    // The image decoder reports failure as a null texture plus a message in error. Rethrowing that
    // message as an exception carries the decoder's own reason out, since a function that returns
    // a sprite has no other place for it.
    std::string error;
    std::shared_ptr<Texture2D> texture = Texture2D::FromImage(f.bytes, f.name, error);
    if (!texture) throw std::invalid_argument(error);
    return Sprite::Create(std::move(texture), f.name);
  });
  ComponentRegistry::Register<RectTransform>();
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<CanvasScaler>();
  ComponentRegistry::Register<CanvasGroup>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<Toggle>();
  ComponentRegistry::Register<ToggleGroup>();
  ComponentRegistry::Register<Dropdown>();
  ComponentRegistry::Register<EventTrigger>();
  ComponentRegistry::Register<EventSystem>();
}
