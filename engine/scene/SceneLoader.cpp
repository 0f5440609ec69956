/*
 * Turns a parsed SceneDocument into live objects in two passes. CheckDocument tests layers,
 * component types, fields and references without making any of the document's objects; BuildInto
 * then works inside a CreationBatch: objects, parents and poses, components, fields, active flags.
 * Each stage needs the ones before it complete for the whole document. LoadContext answers
 * references from the file's data while checking and, after SetBuilt, from the objects made. A
 * failure while building cancels the batch before the SceneLoadError leaves.
 */
#include "engine/scene/SceneLoader.h"

#include <map>
#include <unordered_map>
#include <utility>

#include "engine/core/CreationBatch.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectTemplates.h"
#include "engine/scene/SceneLoadError.h"

using Scindra::Serialization::FieldError;
using Scindra::Serialization::Json;
using Scindra::Serialization::ReadContext;
using Scindra::Serialization::ReferenceQuery;

namespace {

// Lists names for error messages; an empty list reads "none".
std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

// The reference's component on a live object (a loaded template's root, or an
// object being built): by registered type name when given, else the first
// component that is the field's type.
ObjectId ResolveOnLiveObject(const GameObject& object, const ReferenceQuery& q) {
  switch (q.kind) {
    case ReferenceQuery::Kind::GameObject:
      return object.objectId();
    case ReferenceQuery::Kind::Transform:
      return object.transformRef().objectId();
    case ReferenceQuery::Kind::Component:
      break;
  }
  // The Transform is left out, as the checking pass (which sees only the
  // file's components) leaves it out.
  for (size_t i = 1; i < object.componentCount(); ++i) {
    const Component& c = object.componentAt(i);
    // A named type must match by its exact registered name; a component of a type derived from it
    // is passed over. The component must still be of the field's type, which q.matches decides.
    if (!q.componentType.empty()) {
      const ComponentTypeInfo* info = ComponentRegistry::Of(c);
      if (info == nullptr || info->name != q.componentType) continue;
    }
    if (q.matches(c)) return c.objectId();
  }
  // With a type named, the message gives both, as in "'Hook' has no Rope component that is a
  // Joint"; otherwise only the wanted type.
  const std::string what = q.componentType.empty() ? std::string(q.wantedType) : q.componentType;
  throw FieldError{"", "'" + object.name() + "' has no " + what + " component" +
                           (q.componentType.empty() ? "" : " that is a " + std::string(q.wantedType))};
}

// Keeps references to the document and the resolver, so both must outlive it. A null objects_
// means the checking pass.
class LoadContext : public ReadContext {
 public:
  LoadContext(const SceneDocument& doc, AssetResolver& assets) : doc_(doc), assets_(assets) {}

  std::shared_ptr<void> ResolveAsset(const void* kindKey, const std::string& path) override {
    std::string error;
    std::shared_ptr<void> asset = assets_.Resolve(kindKey, path, error);
    // The path is left empty because the place is known only to the caller, which puts the
    // component and field name in front.
    if (!asset) throw FieldError{"", error};
    return asset;
  }

  bool Checking() const override { return objects_ == nullptr; }

  // Switches to the build pass: references become the objects made.
  void SetBuilt(const std::unordered_map<std::int64_t, GameObject*>* objects) { objects_ = objects; }

  // In the checking pass a file reference yields an empty ObjectId, as its object does not exist
  // yet. Only the absence of an exception matters there.
  ObjectId ResolveReference(const ReferenceQuery& q) override {
    // Comes before the lookup by id and works alike in both passes: the target is the root of a
    // loaded template, not an object of this document.
    if (!q.templatePath.empty()) {
      Handle<GameObject> templ;
      try {
        templ = ObjectTemplates::Load(q.templatePath);
      } catch (const SceneLoadError& e) {
        throw FieldError{".template", std::string("the template cannot be loaded: ") + e.what()};
      }
      return ResolveOnLiveObject(*templ, q);
    }
    const SceneObjectData* target = doc_.Find(q.fileId);
    if (target == nullptr)
      throw FieldError{"", "no object with id " + std::to_string(q.fileId) + " in this file"};
    // at() finds the id, because SetBuilt is called only after every object of the document has
    // been made and the lookup above proved the id is one of them.
    if (objects_ != nullptr) return ResolveOnLiveObject(*objects_->at(q.fileId), q);
    // A reference to a GameObject or a Transform needs no more than an existing object, since each
    // object has a Transform.
    if (q.kind != ReferenceQuery::Kind::Component) return {};

    const std::string targetName = SceneDocument::Describe(*target);
    // Tested in this order so that the message fits the fault: the type is unknown, the target
    // lacks it, or it is not what the field holds.
    if (!q.componentType.empty()) {
      const ComponentTypeInfo* info = ComponentRegistry::Find(q.componentType);
      if (info == nullptr) throw FieldError{".type", "unknown component type \"" + q.componentType + "\""};
      bool present = false;
      for (const auto& c : target->components) present = present || c.type == q.componentType;
      if (!present)
        throw FieldError{"", "object " + targetName + " has no " + q.componentType + " component"};
      if (!IsA(q, *info)) {
        throw FieldError{".type", "a " + q.componentType + " is not a " + q.wantedType};
      }
      return {};
    }
    // Without a type name one suitable component is enough, matching the build pass, which takes
    // the first that fits.
    for (const auto& c : target->components) {
      const ComponentTypeInfo* info = ComponentRegistry::Find(c.type);
      if (info != nullptr && IsA(q, *info)) return {};
    }
    throw FieldError{"", "object " + targetName + " has no " + q.wantedType + " component"};
  }

 private:
  // Whether the registered type is the field's type. The answer costs a
  // throw and a catch, so it is kept for the rest of the load.
  bool IsA(const ReferenceQuery& q, const ComponentTypeInfo& info) {
    // The key pairs the address of the field's test function with the type entry. If 500
    // references share a field type and all point at the same component type, the test runs once
    // and the other 499 are lookups.
    const auto key = std::make_pair(reinterpret_cast<const void*>(q.matchesType), &info);
    const auto it = isA_.find(key);
    if (it != isA_.end()) return it->second;
    const bool result = q.matchesType(info.throwPointer);
    isA_.emplace(key, result);
    return result;
  }

  const SceneDocument& doc_;
  AssetResolver& assets_;
  std::map<std::pair<const void*, const ComponentTypeInfo*>, bool> isA_;
  const std::unordered_map<std::int64_t, GameObject*>* objects_ = nullptr;
};

// A number is returned as it is, ParseObject having limited it to 0 ... 31. A name is looked up in
// the current layer table, so the project's layers must be applied before a document that uses
// them is checked or built.
int32_t LayerOf(const SceneDocument& doc, const SceneObjectData& object) {
  if (const int* n = std::get_if<int>(&object.layer)) return *n;
  const std::string& name = std::get<std::string>(object.layer);
  const int32_t layer = LayerMask::NameToLayer(name);
  if (layer < 0) {
    throw SceneLoadError(doc.path, SceneDocument::Describe(object), "layer",
                         "no layer is named \"" + name + "\" in the layer table");
  }
  return layer;
}

void CheckDocument(const SceneDocument& doc, LoadContext& ctx) {
  // Types first, so that references can rely on every type being known.
  for (const SceneObjectData& object : doc.objects) {
    // Called for its exception only; the build looks the layer up again.
    LayerOf(doc, object);
    for (std::size_t i = 0; i < object.components.size(); ++i) {
      const SceneComponentData& c = object.components[i];
      // Refused under its own message, as the position, rotation and scale belong to the object
      // and not to a component entry.
      if (c.type == "Transform") {
        throw SceneLoadError(doc.path, SceneDocument::Describe(object),
                             "components[" + std::to_string(i) + "].type",
                             "the Transform is given by the object's \"transform\" block");
      }
      const ComponentTypeInfo* info = ComponentRegistry::Find(c.type);
      if (info == nullptr) {
        throw SceneLoadError(doc.path, SceneDocument::Describe(object),
                             "components[" + std::to_string(i) + "].type",
                             "unknown component type \"" + c.type +
                                 "\" (registered: " + Join(ComponentRegistry::Names()) + ")");
      }
      // The build casts to Behaviour to switch a component off, and this check is what keeps that
      // cast from failing.
      if (!c.enabled && !info->isBehaviour) {
        throw SceneLoadError(doc.path, SceneDocument::Describe(object), c.type + ".enabled",
                             c.type + " cannot be disabled (it is not a Behaviour)");
      }
    }
  }
  for (const SceneObjectData& object : doc.objects) {
    for (const SceneComponentData& c : object.components) {
      // Dereferenced without a test because the loop above has found every type registered.
      const ComponentTypeInfo& info = *ComponentRegistry::Find(c.type);
      // Only keys present in the file are visited. A field the file leaves out is neither checked
      // nor written, so the component keeps the value it was created with.
      for (auto it = c.fields.begin(); it != c.fields.end(); ++it) {
        const SerializedField* field = info.FindField(it.key());
        if (field == nullptr) {
          std::vector<std::string> known;
          for (const auto& f : info.fields) known.push_back(f.name);
          throw SceneLoadError(doc.path, SceneDocument::Describe(object), c.type + "." + it.key(),
                               "unknown field (fields of " + c.type + ": " + Join(known) + ")");
        }
        try {
          field->check(it.value(), ctx);
        } catch (const FieldError& e) {
          throw SceneLoadError(doc.path, SceneDocument::Describe(object), c.type + "." + it.key() + e.path,
                               e.problem);
        }
      }
      // Optional, and run after the single fields have passed, so it sees the component's values
      // together. Its path starts with the field name, hence the dot added here and not in the
      // catch above.
      if (info.checkValues) {
        try {
          info.checkValues(c.fields);
        } catch (const FieldError& e) {
          throw SceneLoadError(doc.path, SceneDocument::Describe(object), c.type + "." + e.path, e.problem);
        }
      }
    }
  }
}

enum class Target { ActiveScene, Template };

// Pass `checked` as true only for a document that has passed CheckDocument: the steps below
// dereference registry and field lookups without testing them.
std::vector<Handle<GameObject>> BuildInto(const SceneDocument& doc, AssetResolver& assets, Target target,
                                          bool checked) {
  LoadContext ctx(doc, assets);
  if (!checked) CheckDocument(doc, ctx);
  // Parse accepts any number of roots, so the count is enforced here, before anything is created.
  if (target == Target::Template && doc.Roots().size() != 1) {
    throw SceneLoadError(
        doc.path, "", "objects",
        "a template has exactly one root object, this file has " + std::to_string(doc.Roots().size()));
  }
  // A std::logic_error and not a SceneLoadError, as the fault lies with the caller and not with
  // the file. No batch of this load is open yet, so there is nothing to cancel.
  if (CreationBatch::IsOpen()) {
    throw std::logic_error("a scene or template load cannot run inside another creation batch");
  }

  CreationBatch batch;
  std::unordered_map<std::int64_t, GameObject*> objects;
  objects.reserve(doc.objects.size());
  // Runs parallel to the document: components[k][i] is made from entry i of object k. An object
  // may hold two components of one type, which a search by type could not tell apart.
  std::vector<std::vector<Component*>> components(doc.objects.size());
  // Together with `field`, this records where the build stands, so that the handlers below can
  // name the place of an exception that does not know it.
  const SceneObjectData* current = nullptr;
  std::string field;
  try {
    for (const SceneObjectData& object : doc.objects) {
      current = &object;
      field.clear();
      // Only the root is made with CreateTemplate; the other objects are created normally and come
      // under it through SetParent.
      const bool isTemplateRoot = target == Target::Template && object.parent == 0;
      Handle<GameObject> made =
          isTemplateRoot ? GameObject::CreateTemplate(object.name) : GameObject::Create(object.name);
      GameObject& go = *made;
      go.SetTag(object.tag);
      go.SetLayer(LayerOf(doc, object));
      objects.emplace(object.id, &go);
    }
    // A second loop, because a parent may stand later in the file than its child. The pose follows
    // the parenting, as the file's values are relative to the parent.
    for (const SceneObjectData& object : doc.objects) {
      current = &object;
      Transform& t = objects.at(object.id)->transformRef();
      if (object.parent != 0) t.SetParent(objects.at(object.parent)->transform(), false);
      t.SetLocalPosition(object.localPosition);
      t.SetLocalRotation(object.localRotation);
      t.SetLocalScale(object.localScale);
    }
    // All components are added before any field is read, so a field of the first object can refer
    // to a component of the last.
    for (std::size_t k = 0; k < doc.objects.size(); ++k) {
      const SceneObjectData& object = doc.objects[k];
      current = &object;
      GameObject& go = *objects.at(object.id);
      for (const SceneComponentData& c : object.components) {
        field = c.type;
        Component& added = *ComponentRegistry::Find(c.type)->add(go);
        if (!c.enabled) dynamic_cast<Behaviour&>(added).SetEnabled(false);
        components[k].push_back(&added);
      }
    }
    // From here on references resolve to live objects; before this call the context would answer
    // as in the checking pass and return empty ids.
    ctx.SetBuilt(&objects);
    for (std::size_t k = 0; k < doc.objects.size(); ++k) {
      const SceneObjectData& object = doc.objects[k];
      current = &object;
      for (std::size_t i = 0; i < object.components.size(); ++i) {
        const SceneComponentData& c = object.components[i];
        const ComponentTypeInfo& info = *ComponentRegistry::Find(c.type);
        Component& component = *components[k][i];
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it) {
          // Set before the read, so that an exception from it is reported under this field, such
          // as "Rope.length".
          field = c.type + "." + it.key();
          info.FindField(it.key())->read(component, it.value(), ctx);
        }
      }
    }
    // The active flags last, so that no object is switched off while its
    // subtree is still being put together.
    for (const SceneObjectData& object : doc.objects) {
      if (!object.active) objects.at(object.id)->SetActive(false);
    }
  } catch (const FieldError& e) {
    batch.Cancel();
    throw SceneLoadError(doc.path, current ? SceneDocument::Describe(*current) : "", field + e.path,
                         e.problem);
  } catch (const SceneLoadError&) {
    // Already names its place and goes on unchanged. This handler must stand before the next one,
    // which would catch it too, as SceneLoadError derives from std::runtime_error, and would wrap
    // its message a second time.
    batch.Cancel();
    throw;
  } catch (const std::exception& e) {
    batch.Cancel();
    throw SceneLoadError(doc.path, current ? SceneDocument::Describe(*current) : "", field,
                         std::string("building failed: ") + e.what());
  }
  // Reached only when every object, field and flag is in place.
  batch.Commit();

  std::vector<Handle<GameObject>> roots;
  for (const std::int64_t id : doc.Roots()) roots.push_back(objects.at(id)->transformRef().gameObject());
  return roots;
}

}  // namespace

// With `checked` set, the document is built without a second check; it must have passed Check with
// the same layer table and component registry.
std::vector<Handle<GameObject>> SceneLoader::Build(const SceneDocument& doc, AssetResolver& assets,
                                                   bool checked) {
  return BuildInto(doc, assets, Target::ActiveScene, checked);
}

// Checks the document each time. front() is valid because BuildInto lets through only a template
// with exactly one root.
Handle<GameObject> SceneLoader::BuildTemplate(const SceneDocument& doc, AssetResolver& assets) {
  return BuildInto(doc, assets, Target::Template, false).front();
}

// Stops at the first fault with a SceneLoadError and opens no batch for this document.
void SceneLoader::Check(const SceneDocument& doc, AssetResolver& assets) {
  LoadContext ctx(doc, assets);
  CheckDocument(doc, ctx);
}
