// The debug dump of scene objects: every object with its pose and every
// registered component with its serialized fields, as JSON (for the trace, the
// debug screen and tests). References are written as the target's name (and
// component type); assets as their resource path.
#pragma once

#include "engine/scene/AssetResolver.h"
#include "engine/scene/FieldCodec.h"

class GameObject;

class DumpContext : public Scindra::Serialization::WriteContext {
 public:
  explicit DumpContext(const AssetResolver& assets = AssetResolver::Default()) : assets_(assets) {}
  std::string AssetPath(const void* asset) override { return assets_.PathOf(asset); }

 private:
  const AssetResolver& assets_;
};

class SceneDump {
 public:
  // {"name", "tag", "layer", "active", "transform": {...}, "components": [{"type",
  // "fields"}], "children": [...]} (children only when `recursive`).
  // Asset paths come from `assets` (the resolver that loaded them).
  static Scindra::Serialization::Json Object(const GameObject& object, bool recursive = true,
                                             const AssetResolver& assets = AssetResolver::Default());
  // Every root of every loaded scene (and the kept ones), in scene order.
  static Scindra::Serialization::Json LoadedScenes();
};
