/*
 * Keeps one process-wide table of component types and answers lookups by name, by C++ type and by
 * live component. The Register template builds a ComponentTypeInfo and passes it to Add, which
 * alone writes to the table. Entries are not removed or replaced, so callers may keep the pointers
 * they get. A failed lookup gives null, which dumping and method binding turn into a null value or
 * a message.
 */
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "engine/scene/SceneDump.h"

using Scindra::Serialization::Json;
using Scindra::Serialization::WriteContext;

namespace {

// The vector owns the infos; both maps hold plain pointers into it, so removing an info would also
// mean erasing it from both.
struct Registry {
  // Stable addresses: infos are handed out by reference.
  std::vector<std::unique_ptr<ComponentTypeInfo>> infos;
  std::unordered_map<std::string, ComponentTypeInfo*> byName;
  std::unordered_map<std::type_index, ComponentTypeInfo*> byType;
};

// A local static is built on first use, so a registration that runs during static initialization
// finds a ready table.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

const SerializedField* ComponentTypeInfo::FindField(std::string_view fieldName) const {
  for (const SerializedField& field : fields) {
    if (field.name == fieldName) return &field;
  }
  return nullptr;
}

const BindableMethod* ComponentTypeInfo::FindMethod(std::string_view methodName) const {
  for (const BindableMethod& method : methods) {
    if (method.name == methodName) return &method;
  }
  return nullptr;
}

// `problem` is written only on failure and keeps its old text on success, so test the returned
// pointer, not the string.
const BindableMethod* ComponentRegistry::FindMethod(std::string_view type, std::string_view method,
                                                    std::string& problem) {
  const ComponentTypeInfo* info = Find(type);
  if (info == nullptr) {
    problem = "unknown component type \"" + std::string(type) + "\"";
    return nullptr;
  }
  if (const BindableMethod* found = info->FindMethod(method)) return found;
  std::string known;
  for (const BindableMethod& m : info->methods) known += (known.empty() ? "" : ", ") + m.name;
  problem = std::string(type) + " has no bindable method \"" + std::string(method) +
            "\" (bindable: " + (known.empty() ? "none; name them with SCINDRA_METHODS" : known) + ")";
  return nullptr;
}

const ComponentTypeInfo& ComponentRegistry::Add(ComponentTypeInfo info) {
  Registry& r = TheRegistry();
  // Checked before anything is stored, so the throw leaves the table as it was. Register has
  // already returned early for a known type, so a match here means a different type.
  if (const auto it = r.byName.find(info.name); it != r.byName.end()) {
    throw std::logic_error("component type name \"" + info.name +
                           "\" is registered for another type already");
  }
  r.infos.push_back(std::make_unique<ComponentTypeInfo>(std::move(info)));
  ComponentTypeInfo* stored = r.infos.back().get();
  // The keys come from `stored` because `info` has been moved from by now.
  r.byName.emplace(stored->name, stored);
  r.byType.emplace(stored->type, stored);
  return *stored;
}

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view name) {
  const Registry& r = TheRegistry();
  const auto it = r.byName.find(std::string(name));
  return it == r.byName.end() ? nullptr : it->second;
}

const ComponentTypeInfo* ComponentRegistry::Find(std::type_index type) {
  const Registry& r = TheRegistry();
  const auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

const ComponentTypeInfo* ComponentRegistry::Of(const Component& component) {
  // typeid on the reference gives the object's actual class. An unregistered subclass of a
  // registered type therefore yields null, not its base's entry.
  return Find(std::type_index(typeid(component)));
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> names;
  for (const auto& info : TheRegistry().infos) names.push_back(info->name);
  std::sort(names.begin(), names.end());
  return names;
}

Json ComponentRegistry::Dump(const Component& component, WriteContext& ctx) {
  const ComponentTypeInfo* info = Of(component);
  if (info == nullptr) return nullptr;
  Json out = Json::object();
  if (const auto* behaviour = dynamic_cast<const Behaviour*>(&component))
    out["enabled"] = behaviour->enabled();
  for (const SerializedField& field : info->fields) out[field.name] = field.write(component, ctx);
  return out;
}

Json ComponentRegistry::Dump(const Component& component) {
  DumpContext ctx;
  return Dump(component, ctx);
}

namespace Scindra::Serialization {

// Lets ReadBoundCalls in FieldCodec.h reach the registry without including ComponentRegistry.h,
// which itself includes FieldCodec.h.
const BindableMethod* FindBindableMethod(std::string_view type, std::string_view method,
                                         std::string& problem) {
  return ComponentRegistry::FindMethod(type, method, problem);
}

}  // namespace Scindra::Serialization
