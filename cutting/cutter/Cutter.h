// The cutter component: takes cut requests on the main thread (plane into the
// target's mesh space, snapshot, enqueue), lets its CutWorker cut them on
// worker threads, and builds the pieces back on the main thread.
//
// Completion step: in Update. A job requested during frame n (input is read
// in Update) whose worker has finished by the next frame's Update is built in
// frame n + 1, before LateUpdate, so cameras and followers that run in
// LateUpdate see the pieces in the frame they appear.
//
// Pieces: for result i, a container "[Cutterd]<mesh object name><i>" with the
// target object's position, rotation and world scale (no parent, so the
// pieces keep the target's world size also under a scaled parent), holding the
// piece: "Split Object <i>" (MeshFilter + MeshRenderer) for static pieces, or
// "Split Object" (SkinnedMeshRenderer) with a copy of the bone hierarchy and an
// Animator on the container when NeedAnimation is set and the target is
// skinned. Materials: the target mesh object's, then the cap material (the
// target's CutMaterial, else CutDefaultMaterial).
//
// Physical bone chains (a skinned target whose bones carry rigid bodies: a
// rope) let go where they were cut. A bone belongs to the piece on whose side
// of the plane its origin lay at the request; in each skinned piece the bones
// that belong to it simulate, and so does a bone across the cut that carries
// some of the piece's skin; the other bones lose body, colliders and joints
// and ride along. Joints that would tie a piece to a bone it does not
// simulate go, and so do ties to the outside (the anchor) on bones that do
// not belong to the piece: no joint joins the two pieces. When the target is
// removed, joints elsewhere that hung from one of its bones hang from that
// bone's copy in the piece it belongs to (or go, for static pieces), and the
// target's bones are deactivated so that the shrunk target neither moves nor
// pushes anything during its last second.
//
// Order on success: target's OnCutted, target shrunk to scale 0 and destroyed
// 1 second later (AutoDestroyTarget), OnCutted, the request's callback.
// On failure: the callback (false), then OnFailed(target's object).
//
// Thread use: everything is main-thread only except OnCuttedHandler and
// OnFailedHanlder, which the worker threads call. Destroying the component
// stops and joins its workers first, so no worker outlives it.
#pragma once

#include <any>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cutting/core/CutterPlane.h"
#include "cutting/cutter/CutWorker.h"
#include "cutting/cutter/CutterCallback.h"
#include "cutting/cutter/CutterInfo.h"
#include "engine/core/Multicast.h"
#include "engine/core/Script.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/SerializedFields.h"
#include "engine/render/Material.h"

namespace Scindra {

class CutterTarget;

class Cutter : public Script {
 public:
  Cutter() = default;
  // A clone takes the authored settings; it starts its own worker.
  Cutter(const Cutter& other);
  Cutter& operator=(const Cutter&) = delete;
  ~Cutter() override;

  // After every successful cut: the pieces and the job's plane (mesh space).
  Multicast<const std::vector<Handle<GameObject>>&, const CutterPlane&> OnCutted;
  // After every failed cut: the target's object (empty when it is gone).
  Multicast<Handle<GameObject>> OnFailed;

  bool AutoDestroyTarget() const { return _autoDestroyTarget; }
  void SetAutoDestroyTarget(bool value) { _autoDestroyTarget = value; }
  bool NeedAnimation() const { return _needAnimation; }
  void SetNeedAnimation(bool value) { _needAnimation = value; }
  const std::shared_ptr<Material>& CutDefaultMaterial() const { return _cutDefaultMaterial; }
  void SetCutDefaultMaterial(std::shared_ptr<Material> material) {
    _cutDefaultMaterial = std::move(material);
  }
  // Worker threads made by Initialize: -1 (default) = one per processor, at
  // most CutWorker::kMaxThreadCount. Takes effect only before Initialize; a
  // count the worker refuses (or threads the system cannot start) is an
  // error in the log, and every cut request is then refused.
  int32_t WorkerThreadCount() const { return _workerThreadCount; }
  void SetWorkerThreadCount(int32_t count) { _workerThreadCount = count; }

  void Start() override { Initialize(); }
  void Update() override;
  void OnDestroy() override;

  // Idempotent: makes the worker and attaches the handlers.
  void Initialize();

  // Main thread. Requests a cut of `target` by the plane through `position`
  // with normal `normal` (world space; any non-zero length). Returns at once;
  // the outcome arrives in a later frame through `callback` (may be empty)
  // and the notifications. Initializes the component if it has not started.
  // Returns false, with an error line naming the object and without queuing
  // anything (no callback or notification follows), when the request cannot
  // be taken: the target is empty, has no mesh transform, its mesh object has
  // neither a mesh holder nor a skinned renderer with a mesh, a bone entry is
  // empty, a skinned target without a root bone is cut with NeedAnimation
  // set, or the position or normal is not finite.
  bool Cut(Handle<CutterTarget> target, const Vector3& position, const Vector3& normal,
           CutterCallback callback = {}, std::any userdata = {});

  // The plane of a request in the target's mesh space (the lossy scale
  // included for skinned targets). Main thread; the target needs a mesh transform.
  static CutterPlane ToMeshSpace(const CutterTarget& target, const Vector3& position, const Vector3& normal);

  // The object's renderer materials: a MeshRenderer's shared materials, else
  // a SkinnedMeshRenderer's own materials, else none.
  static std::optional<std::vector<std::shared_ptr<Material>>> GetMaterials(Handle<GameObject> target);
  // Depth-first pre-order search by exact name, rootBone itself first; the
  // first match wins; empty when there is none.
  static Handle<Transform> SearchBone(const std::string& targetName, Handle<Transform> rootBone);

  // Builds the pieces of one successful job (main thread).
  void CreateCuttedObjects(const std::shared_ptr<CutterInfo>& info);

  // Worker threads: hand the job over under the list's lock.
  void OnCuttedHandler(std::shared_ptr<CutterInfo> info);
  void OnFailedHanlder(std::shared_ptr<CutterInfo> info);

  // The worker (empty before Initialize); for tests and tools.
  CutWorker* Worker() const { return _worker.get(); }

 private:
  // A list the workers append to under its own lock; its count is readable
  // without the lock.
  struct LockedList {
    std::mutex lock;
    std::vector<std::shared_ptr<CutterInfo>> items;
    std::atomic<size_t> count{0};
  };

  void Append(LockedList& list, std::shared_ptr<CutterInfo> info);
  // Headless runs repeat exactly only if a cut's outcome does not depend on
  // how fast the workers were: there the completion step first waits for
  // every job requested before it.
  void WaitForJobsInFlight();
  void MoveToQueue(LockedList& list, std::deque<std::shared_ptr<CutterInfo>>& queue);
  void ReportFailure(const std::shared_ptr<CutterInfo>& info);
  // Runs one notification step; an exception from it is logged, naming `what`.
  void NotifyStep(const char* what, const std::function<void()>& step);
  void StopWorker();

  bool _autoDestroyTarget = true;
  bool _needAnimation = false;
  std::shared_ptr<Material> _cutDefaultMaterial;
  int32_t _workerThreadCount = -1;
  std::unique_ptr<CutWorker> _worker;
  LockedList _cuttedInfoList;
  LockedList _failedCutInfoList;
  // Jobs queued and not yet handed back by a worker; guarded by its own lock,
  // taken alone (never with a list's lock held).
  std::mutex _inFlightLock;
  std::condition_variable _inFlightDone;
  int64_t _jobsInFlight = 0;
  std::deque<std::shared_ptr<CutterInfo>> _cuttedInfoQueue;
  std::deque<std::shared_ptr<CutterInfo>> _failedCutInfoQueue;
  bool _isInitialized = false;

  SCINDRA_FIELDS(Cutter, _autoDestroyTarget, _needAnimation, _cutDefaultMaterial, _workerThreadCount)
};

}  // namespace Scindra
