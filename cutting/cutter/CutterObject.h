// The snapshot of a cut source, taken on the main thread when a cut is
// requested: the engine mesh it was read from (the holder's own mesh, or a mesh
// baked from the skinned renderer's current pose), the mesh data as a
// CutterMesh, the bind poses for a skinned mesh, the mesh object's name and
// whether the pieces need their scale adjusted.
//
// Made on the main thread, then handed to one job: while the job is queued or
// running the main thread leaves it alone, the worker completes a deferred
// bake (below) and reads CutterMesh and SubMeshCount, and the main thread
// reads Bindposes and NeedsScaleAdjust once the job is back.
//
// A skinned source may be baked later (SkinnedBake::Deferred, as the cutter
// component asks): the constructor then reads everything the bake needs from
// the engine (copies of the source mesh's arrays, the bones' and the
// renderer's matrices) and CompleteSnapshot, called on the worker, does the
// skinning arithmetic and fills Mesh() and CutterMesh. The result is the same
// as a bake in the constructor; the main thread only pays for the copies.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cutting/core/CutterMesh.h"
#include "cutting/core/MeshCut.h"
#include "engine/core/Handle.h"
#include "engine/math/Matrix4x4.h"

class GameObject;
class Mesh;  // the engine's mesh asset

namespace Scindra {

class CutterTarget;

class CutterObject {
 public:
  // Takes the snapshot of `target` now. Main thread only. `needAnimation` has
  // no effect on the snapshot. Throws std::invalid_argument, naming the
  // object, when the target is gone, has no mesh transform, its mesh object
  // carries neither a mesh holder (with a mesh) nor a skinned renderer (with a
  // mesh), or a bone entry of the skinned renderer is empty.
  enum class SkinnedBake { Now, Deferred };
  CutterObject(Handle<CutterTarget> target, bool needAnimation, SkinnedBake bake = SkinnedBake::Now);

  // Bakes a deferred skinned snapshot (nothing to do otherwise, or a second
  // time). Any thread, but one call at a time and before anyone reads Mesh()
  // or CutterMesh. Throws std::invalid_argument when the copied arrays cannot
  // be baked (a weight on a bone that does not exist, say).
  void CompleteSnapshot();
  bool IsComplete() const { return _pending == nullptr; }

  // MeshCut::Cut of the snapshot (CutterMesh) by `blade`, in the mesh's space.
  // Any thread that may read the snapshot. Throws std::logic_error, naming the
  // object, while a deferred bake is still pending (call CompleteSnapshot
  // first), and whatever MeshCut::Cut throws.
  std::optional<MeshCut::Pieces> Cut(const CutterPlane& blade) const;

  // A source made from plain arrays (tools, tests): no engine mesh, no bind
  // poses, NeedsScaleAdjust true, no target. Any thread.
  CutterObject(::Scindra::CutterMesh mesh, std::string name);

  ::Scindra::CutterMesh CutterMesh;

  // true for a static mesh (the pieces take the mesh transform's scale), false
  // for a skinned one (its bake already holds the world scale).
  bool NeedsScaleAdjust = false;

  const std::shared_ptr<::Mesh>& Mesh() const { return _mesh; }
  const std::vector<Matrix4x4>& Bindposes() const { return _bindposes; }
  int32_t SubMeshCount() const { return CutterMesh.SubMeshCount(); }
  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  Handle<CutterTarget> Target() const { return _target; }

 private:
  void GetMeshInfo(Handle<GameObject> target, std::shared_ptr<::Mesh>& outMesh,
                   std::vector<Matrix4x4>& outBindposes, SkinnedBake bake);

  // What a deferred bake reads, copied on the main thread.
  struct PendingBake;
  std::shared_ptr<PendingBake> _pending;

  std::shared_ptr<::Mesh> _mesh;
  std::vector<Matrix4x4> _bindposes;
  std::string _name;
  Handle<CutterTarget> _target;
};

}  // namespace Scindra
