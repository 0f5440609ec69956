/*
 * Stores one entry per component type, filled from two independent sides: the copy function and
 * the handle remap.
 */
#include "engine/core/ComponentTypes.h"

namespace {
std::unordered_map<std::type_index, ComponentTypes::Info>& Table() {
  // Allocated and never deleted, so the table stays usable while other statics are destroyed at
  // exit.
  static auto* table = new std::unordered_map<std::type_index, ComponentTypes::Info>();
  return *table;
}
}  // namespace

namespace engine_detail {
std::string DemangledTypeName(const char* mangledTypeName);
}

void ComponentTypes::Record(std::type_index type, const char* mangledName, CopyFunction copy) {
  // Only the name and copy function are written, so a remap already set stays.
  Info& info = Table()[type];
  info.typeName = engine_detail::DemangledTypeName(mangledName);
  info.copy = copy;
}

void ComponentTypes::SetRemap(std::type_index type, RemapFunction remap) {
  Table()[type].remap = std::move(remap);
}

const ComponentTypes::Info* ComponentTypes::Find(std::type_index type) {
  auto it = Table().find(type);
  return it == Table().end() ? nullptr : &it->second;
}
