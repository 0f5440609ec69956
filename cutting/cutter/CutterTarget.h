// Marks a scene object as cuttable: names the transform whose object holds the
// mesh (the object itself or a descendant; a mesh holder or a skinned
// renderer), carries the material for the caps, and raises OnCutted when the
// cutter has built the pieces. No start-up or per-frame behaviour.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Multicast.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/render/Material.h"

namespace Scindra {

class CutterTarget : public Component {
 public:
  CutterTarget() = default;
  // Clones keep the authored fields; receivers of OnCutted are not copied.
  CutterTarget(const CutterTarget& other)
      : Component(other), _cutMaterial(other._cutMaterial), _mesh(other._mesh) {}
  CutterTarget& operator=(const CutterTarget&) = delete;

  // Raised by Cutted with this target and the new pieces.
  Multicast<Handle<CutterTarget>, const std::vector<Handle<GameObject>>&> OnCutted;

  // The cap material; empty: the cutter's default material is used.
  const std::shared_ptr<Material>& CutMaterial() const { return _cutMaterial; }
  void SetCutMaterial(std::shared_ptr<Material> material) { _cutMaterial = std::move(material); }

  // The transform of the object that holds the mesh. Setting an empty or
  // destroyed transform is ignored (the previous one stays).
  Handle<Transform> Mesh() const { return _mesh; }
  void SetMesh(Handle<Transform> mesh);

  // True when the mesh object carries a skinned renderer (the cut plane then
  // takes the mesh transform's world scale into account).
  bool NeedsConvertLocal() const;
  // The object of the mesh transform (empty when there is none).
  Handle<GameObject> SceneObject() const;
  Handle<Transform> MeshTransform() const;
  // The mesh object's name ("" when there is no mesh transform).
  std::string Name() const;

  // Raises OnCutted with (this, cuttedObjects); nothing without receivers.
  void Cutted(const std::vector<Handle<GameObject>>& cuttedObjects);

 private:
  std::shared_ptr<Material> _cutMaterial;
  Handle<Transform> _mesh;

  SCINDRA_FIELDS(CutterTarget, _cutMaterial, _mesh)
};

}  // namespace Scindra
