// The cutter component: requests, completion step and piece building.
#include "cutting/cutter/Cutter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cutting/cutter/CutterObject.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/log/Checks.h"
#include "engine/log/Debug.h"
#include "engine/math/Finite.h"
#include "engine/math/Vector4.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Scindra {

namespace {

std::string RemoveAll(std::string text, const std::string& what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at))
    text.erase(at, what.size());
  return text;
}

// The engine mesh of one result piece. Throws (nothing made) when the engine
// refuses an array.
std::shared_ptr<Mesh> MakePieceMesh(const CutterMesh& piece, const CutterObject* skinnedSource) {
  auto mesh = std::make_shared<Mesh>("Split Mesh");
  mesh->SetVertices(piece.Vertices);
  // The per-sub-mesh lists below replace everything, so the piece's flat
  // Triangles list (the same triangles in one list) is not set first.
  mesh->SetNormals(piece.Normals);
  mesh->SetUV(piece.UVs);
  mesh->SetSubMeshCount(piece.SubMeshCount());
  for (int32_t j = 0; j < piece.SubMeshCount(); ++j) mesh->SetTriangles(piece.GetIndices(j), j, false);
  mesh->RecalculateBounds();
  if (skinnedSource != nullptr) {
    mesh->SetBindposes(skinnedSource->Bindposes());
    mesh->SetBoneWeights(piece.BoneWeights);
  }
  return mesh;
}

// The bone clones of one skinned piece, by the source renderer's bone index
// (entries may be empty).
struct PieceBones {
  std::vector<Handle<Transform>> bones;
};

// The piece each bone belongs to: the side of the cut plane its origin lay
// on when the cut was requested (piece 0 on the side the normal points to).
// A chain cut once thus splits into the bones before the cut and those after.
std::vector<int32_t> BoneSides(const CutterObject& source, const CutterPlane& plane) {
  std::vector<int32_t> sides;
  sides.reserve(source.Bindposes().size());
  // A bind pose takes the baked mesh's space (the plane's) to the bone's.
  for (const Matrix4x4& bindpose : source.Bindposes())
    sides.push_back(plane.GetSide(bindpose.inverse().MultiplyPoint3x4(Vector3::zero())) ? 0 : 1);
  return sides;
}

// Which bones carry skin weight in each piece.
std::vector<std::vector<bool>> CarriedBones(const std::vector<CutterMesh>& pieces, size_t boneCount) {
  std::vector<std::vector<bool>> carried(pieces.size(), std::vector<bool>(boneCount, false));
  for (size_t p = 0; p < pieces.size(); ++p) {
    auto mark = [&](int32_t bone, float w) {
      if (bone >= 0 && static_cast<size_t>(bone) < boneCount && w > 0.0f)
        carried[p][static_cast<size_t>(bone)] = true;
    };
    for (const BoneWeight& bw : pieces[p].BoneWeights) {
      mark(bw.boneIndex0, bw.weight0);
      mark(bw.boneIndex1, bw.weight1);
      mark(bw.boneIndex2, bw.weight2);
      mark(bw.boneIndex3, bw.weight3);
    }
  }
  return carried;
}

// The bone of each simulated body of a bone chain: the chain index of the
// bone whose Rigidbody it is (empty bones and bones without a body are left out).
std::unordered_map<const Rigidbody*, size_t> BodyBones(const std::vector<Handle<Transform>>& bones,
                                                       size_t count) {
  std::unordered_map<const Rigidbody*, size_t> bodyBone;
  for (size_t b = 0; b < count; ++b) {
    if (!bones[b]) continue;
    if (const Handle<Rigidbody> body = bones[b]->GetComponent<Rigidbody>()) bodyBone.emplace(body.Get(), b);
  }
  return bodyBone;
}

void DestroyPhysics(GameObject& object) {
  // Joints before the bodies they tie.
  for (const Handle<Joint>& joint : object.GetComponents<Joint>()) Object::DestroyImmediate(joint);
  for (const Handle<Collider>& collider : object.GetComponents<Collider>())
    Object::DestroyImmediate(collider);
  for (const Handle<Rigidbody>& body : object.GetComponents<Rigidbody>()) Object::DestroyImmediate(body);
}

// Splits the physical bone chain between the pieces. In a piece, the bones
// that belong to it simulate, and so do the others that carry some of its
// skin (the bone just across the cut, which the cut end hangs from); every
// other bone loses its body, colliders and joints and rides along as a child.
// A joint of a simulated bone stays when it ties the bone to another bone
// simulated in the piece, or to something outside the chain (the anchor)
// when the bone belongs to the piece; every other joint goes. So no joint
// joins the two pieces, the piece before the cut keeps hanging from the
// anchor and the piece after it is free.
void SplitBoneChain(std::vector<PieceBones>& pieces, const std::vector<int32_t>& sides,
                    const std::vector<std::vector<bool>>& carried) {
  for (size_t p = 0; p < pieces.size(); ++p) {
    PieceBones& piece = pieces[p];
    const size_t n = std::min(piece.bones.size(), sides.size());
    const auto belongs = [&](size_t b) { return sides[b] == static_cast<int32_t>(p); };
    const auto simulated = [&](size_t b) { return belongs(b) || carried[p][b]; };
    const std::unordered_map<const Rigidbody*, size_t> bodyBone = BodyBones(piece.bones, n);
    for (size_t b = 0; b < n; ++b) {
      if (!piece.bones[b] || !simulated(b)) continue;
      for (const Handle<Joint>& joint : piece.bones[b]->GetComponents<Joint>()) {
        const auto it = bodyBone.find(joint->connectedBody().Get());
        const bool keep = it != bodyBone.end() ? simulated(it->second) : belongs(b);
        if (!keep) Object::DestroyImmediate(joint);
      }
    }
    for (size_t b = 0; b < n; ++b)
      if (piece.bones[b] && !simulated(b)) DestroyPhysics(*piece.bones[b]->gameObject());
  }
}

// The target's physical bones hand over to the pieces: joints elsewhere that
// hung from one of them hang from the bone's clone in the piece that
// simulates it (or are removed when no piece simulates it), and the target's
// bones stop simulating, so that during its last second the shrunk target
// neither moves nor pushes anything.
void HandOverBones(const std::vector<Handle<Transform>>& bones, const std::vector<int32_t>* sides,
                   const std::vector<PieceBones>& pieces) {
  const std::unordered_map<const Rigidbody*, size_t> bodyBone = BodyBones(bones, bones.size());
  if (bodyBone.empty()) return;
  for (const Handle<Joint>& joint : Object::FindObjectsOfType<Joint>()) {
    if (!joint) continue;
    if (const Handle<Rigidbody> own = joint->GetComponent<Rigidbody>(); own && bodyBone.count(own.Get()) > 0)
      continue;
    const auto it = bodyBone.find(joint->connectedBody().Get());
    if (it == bodyBone.end()) continue;
    Handle<Rigidbody> replacement;
    if (sides != nullptr && it->second < sides->size()) {
      const PieceBones& piece = pieces[static_cast<size_t>((*sides)[it->second])];
      if (const Handle<Transform> clone = piece.bones[it->second])
        replacement = clone->GetComponent<Rigidbody>();
    }
    if (replacement) {
      joint->SetConnectedBody(replacement);
    } else {
      Object::DestroyImmediate(joint);
    }
  }
  for (size_t b = 0; b < bones.size(); ++b)
    if (bones[b] && bones[b]->GetComponent<Rigidbody>()) bones[b]->gameObject()->SetActive(false);
}

}  // namespace

Cutter::Cutter(const Cutter& other)
    : Script(other),
      _autoDestroyTarget(other._autoDestroyTarget),
      _needAnimation(other._needAnimation),
      _cutDefaultMaterial(other._cutDefaultMaterial),
      _workerThreadCount(other._workerThreadCount) {}

Cutter::~Cutter() { StopWorker(); }

void Cutter::OnDestroy() { StopWorker(); }

void Cutter::StopWorker() {
  // The workers call into this component: they end before it does.
  if (_worker) _worker->Stop();
}

void Cutter::Initialize() {
  if (_isInitialized) return;
  try {
    _worker = _workerThreadCount < 0 ? std::make_unique<CutWorker>()
                                     : std::make_unique<CutWorker>(_workerThreadCount);
  } catch (const std::exception& e) {
    // Not initialised without a worker: every request is refused (and this
    // tried again) until one starts.
    Debug::LogError("Cutter on '" + name() + "': no cut worker could be started (_workerThreadCount " +
                    std::to_string(_workerThreadCount) + "): " + e.what());
    return;
  }
  _isInitialized = true;
  // Attached before any job is queued, and never changed afterwards: the
  // workers read these receiver lists without a lock.
  _worker->OnCutted += [this](std::shared_ptr<CutterInfo> info) { OnCuttedHandler(std::move(info)); };
  _worker->OnFailed += [this](std::shared_ptr<CutterInfo> info) { OnFailedHanlder(std::move(info)); };
}

CutterPlane Cutter::ToMeshSpace(const CutterTarget& target, const Vector3& position, const Vector3& normal) {
  const Handle<Transform> meshTransform = target.MeshTransform();
  Matrix4x4 m = meshTransform->worldToLocalMatrix();
  // A skinned bake comes out with the renderer's world scale applied, so its
  // mesh space is the scaled local frame.
  if (target.NeedsConvertLocal()) m = Matrix4x4::Scale(meshTransform->lossyScale()) * m;
  const Vector3 localPoint = m.MultiplyPoint3x4(position);
  // Normals go through the inverse transpose of the linear part.
  Matrix4x4 linear = m;
  linear(0, 3) = 0.0f;
  linear(1, 3) = 0.0f;
  linear(2, 3) = 0.0f;
  linear(3, 3) = 1.0f;
  const Vector4 n = linear.inverse().transpose() * Vector4(normal, 0.0f);
  return CutterPlane(localPoint, Vector3(n.x, n.y, n.z).normalized());
}

bool Cutter::Cut(Handle<CutterTarget> target, const Vector3& position, const Vector3& normal,
                 CutterCallback callback, std::any userdata) {
  if (!target) {
    return Check::Decline("Cutter on '" + name() + "': cut requested for an empty or destroyed target");
  }
  if (!Finite(position) || !Finite(normal)) {
    return Check::Decline("Cutter on '" + name() + "': the cut plane for target '" + target->name() +
                          "' has a position or normal that is not finite");
  }
  if (!target->MeshTransform()) {
    return Check::Decline("Cutter on '" + name() + "': cutter target '" + target->name() +
                          "' has no mesh transform (set its Mesh)");
  }
  Initialize();
  if (!_worker) return false;  // the reason is in the log

  auto info = std::make_shared<CutterInfo>();
  try {
    info->CutterPlane = ToMeshSpace(*target, position, normal);
    // The skinning arithmetic of a skinned source runs on the worker; only
    // the engine reads happen here.
    auto object = std::make_shared<CutterObject>(target, false, CutterObject::SkinnedBake::Deferred);
    if (_needAnimation && !object->NeedsScaleAdjust) {
      const Handle<SkinnedMeshRenderer> renderer = target->SceneObject()->GetComponent<SkinnedMeshRenderer>();
      if (!renderer->rootBone()) {
        throw std::invalid_argument("the skinned renderer on '" + target->Name() +
                                    "' has no root bone to copy for animated pieces");
      }
    }
    info->CutterObject = std::move(object);
  } catch (const std::exception& e) {
    return Check::Decline("Cutter on '" + name() + "': cannot cut '" + target->name() + "': " + e.what());
  }
  info->CutterTarget = target;
  info->CutterCallback = std::move(callback);
  info->UserData = std::move(userdata);
  {
    std::lock_guard<std::mutex> lock(_inFlightLock);
    ++_jobsInFlight;
  }
  _worker->EnqueueTask(std::move(info));
  return true;
}

void Cutter::Append(LockedList& list, std::shared_ptr<CutterInfo> info) {
  {
    std::lock_guard<std::mutex> lock(list.lock);
    list.items.push_back(std::move(info));
    list.count.store(list.items.size());
  }
  std::lock_guard<std::mutex> lock(_inFlightLock);
  if (_jobsInFlight > 0) --_jobsInFlight;
  _inFlightDone.notify_all();
}

void Cutter::WaitForJobsInFlight() {
  // Bounded, so that a stuck worker shows up as a warning instead of a hang.
  constexpr auto kLimit = std::chrono::seconds(10);
  std::unique_lock<std::mutex> lock(_inFlightLock);
  if (!_inFlightDone.wait_for(lock, kLimit, [this] { return _jobsInFlight == 0; })) {
    Debug::LogWarning("Cutter on '" + name() + "': " + std::to_string(_jobsInFlight) +
                      " cut jobs still running after 10 s; going on without them");
  }
}

void Cutter::MoveToQueue(LockedList& list, std::deque<std::shared_ptr<CutterInfo>>& queue) {
  // Read without the lock: a job appended just after this test waits a frame.
  if (list.count.load() == 0) return;
  std::lock_guard<std::mutex> lock(list.lock);
  for (std::shared_ptr<CutterInfo>& info : list.items) queue.push_back(std::move(info));
  list.items.clear();
  list.count.store(0);
}

void Cutter::OnCuttedHandler(std::shared_ptr<CutterInfo> info) { Append(_cuttedInfoList, std::move(info)); }

void Cutter::OnFailedHanlder(std::shared_ptr<CutterInfo> info) {
  Append(_failedCutInfoList, std::move(info));
}

void Cutter::Update() {
  // With no worker thread nothing would ever finish: jobs then stay queued.
  if (Application::isHeadless() && _worker && !_worker->Threadpool().empty()) WaitForJobsInFlight();
  MoveToQueue(_cuttedInfoList, _cuttedInfoQueue);
  while (!_cuttedInfoQueue.empty()) {
    std::shared_ptr<CutterInfo> info = std::move(_cuttedInfoQueue.front());
    _cuttedInfoQueue.pop_front();
    // One job's failing receiver must not hold back the others.
    try {
      CreateCuttedObjects(info);
    } catch (const std::exception& e) {
      Debug::LogError("Cutter on '" + name() + "': after a cut: " + e.what());
    }
  }
  MoveToQueue(_failedCutInfoList, _failedCutInfoQueue);
  while (!_failedCutInfoQueue.empty()) {
    std::shared_ptr<CutterInfo> info = std::move(_failedCutInfoQueue.front());
    _failedCutInfoQueue.pop_front();
    try {
      ReportFailure(info);
    } catch (const std::exception& e) {
      Debug::LogError("Cutter on '" + name() + "': after a failed cut: " + e.what());
    }
  }
}

void Cutter::ReportFailure(const std::shared_ptr<CutterInfo>& info) {
  const CutterTarget* failed = info->CutterTarget.Get();
  Trace::Write("cut", {{"target", failed != nullptr ? failed->Name() : std::string()}, {"success", false}});
  // Each step on its own: a receiver that throws must not keep the job's
  // outcome from the others.
  NotifyStep("the callback of a failed cut", [&] {
    if (info->CutterCallback) info->CutterCallback(false, {}, info->CutterPlane, info->UserData);
  });
  NotifyStep("OnFailed", [&] {
    const CutterTarget* target = info->CutterTarget.Get();
    if (!OnFailed.empty()) OnFailed.Invoke(target != nullptr ? target->gameObject() : Handle<GameObject>());
  });
}

void Cutter::NotifyStep(const char* what, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    Debug::LogError("Cutter on '" + name() + "': " + what + " failed: " + e.what());
  }
}

std::optional<std::vector<std::shared_ptr<Material>>> Cutter::GetMaterials(Handle<GameObject> target) {
  if (!target) return std::nullopt;
  if (const Handle<MeshRenderer> renderer = target->GetComponent<MeshRenderer>())
    return renderer->sharedMaterials();
  if (const Handle<SkinnedMeshRenderer> skinned = target->GetComponent<SkinnedMeshRenderer>()) {
    return skinned->materials();
  }
  return std::nullopt;
}

Handle<Transform> Cutter::SearchBone(const std::string& targetName, Handle<Transform> rootBone) {
  if (!rootBone) return {};
  // Pre-order with an explicit stack (children pushed last to first, so the
  // first child is visited next): a bone chain may be far deeper than the
  // call stack.
  std::vector<Transform*> pending{rootBone.Get()};
  while (!pending.empty()) {
    Transform* bone = pending.back();
    pending.pop_back();
    if (bone->name() == targetName) return Handle<Transform>(bone);
    for (int32_t i = bone->childCount() - 1; i >= 0; --i) pending.push_back(&bone->GetChildRef(i));
  }
  return {};
}

void Cutter::CreateCuttedObjects(const std::shared_ptr<CutterInfo>& info) {
  CutterTarget* target = info->CutterTarget.Get();
  if (target == nullptr) return;  // destroyed after the request: dropped silently
  const CutterObject& source = *info->CutterObject;
  const Handle<Transform> meshTransform = target->MeshTransform();
  const Handle<GameObject> meshObject = target->SceneObject();
  if (!meshTransform) {
    // The mesh object went away while the target stayed: nothing to place the
    // pieces at, so the cut counts as failed.
    Debug::LogError("Cutter on '" + name() + "': the mesh object of '" + target->name() +
                    "' was destroyed before its pieces could be built");
    ReportFailure(info);
    return;
  }

  std::vector<std::shared_ptr<Material>> materials =
      GetMaterials(meshObject).value_or(std::vector<std::shared_ptr<Material>>{});
  materials.push_back(target->CutMaterial() ? target->CutMaterial() : _cutDefaultMaterial);

  // Skinned pieces need a skinned source with its renderer still there; a
  // static source is built static whatever NeedAnimation says.
  Handle<SkinnedMeshRenderer> renderer;
  if (_needAnimation && !source.NeedsScaleAdjust) {
    renderer = meshObject->GetComponent<SkinnedMeshRenderer>();
    if (renderer && !renderer->rootBone()) renderer = {};
  }
  const bool skinned = renderer.IsValid();

  // Every engine mesh first: a piece the engine refuses fails the job before
  // any object exists, so nothing is left half built.
  std::vector<std::shared_ptr<Mesh>> meshes;
  try {
    for (const CutterMesh& piece : info->CutterMeshes)
      meshes.push_back(MakePieceMesh(piece, skinned ? &source : nullptr));
  } catch (const std::exception& e) {
    Debug::LogError("Cutter on '" + name() + "': the pieces of '" + source.Name() +
                    "' cannot be built: " + e.what());
    ReportFailure(info);
    return;
  }

  const Handle<Transform> targetTransform = target->transform();
  std::vector<Handle<GameObject>> result(meshes.size());
  std::vector<PieceBones> pieceBones(skinned ? meshes.size() : 0);
  for (size_t i = 0; i < meshes.size(); ++i) {
    const std::string index = std::to_string(i);
    const Handle<GameObject> container = GameObject::Create("[Cutterd]" + source.Name() + index);
    container->transform()->SetPositionAndRotation(targetTransform->position(), targetTransform->rotation());
    // The container has no parent: the target's world scale keeps the pieces
    // as large as the target also under a scaled parent.
    container->transform()->SetLocalScale(targetTransform->lossyScale());

    Handle<GameObject> piece;
    if (skinned) {
      const Handle<Transform> rootBone = renderer->rootBone();
      const Handle<GameObject> clone =
          Object::Instantiate(rootBone->gameObject(), rootBone->position(), rootBone->rotation());
      clone->transform()->SetLocalScale(rootBone->lossyScale());  // keeps the world pose
      clone->SetName(RemoveAll(clone->name(), "(Clone)"));

      const std::vector<Handle<Transform>> bones = renderer->bones();
      std::vector<Handle<Transform>> boneClones(bones.size());
      for (size_t k = 0; k < bones.size(); ++k) {
        if (bones[k]) boneClones[k] = SearchBone(bones[k]->name(), clone->transform());
      }

      const Handle<Animator> animator = target->GetComponent<Animator>();
      AnimatorStateInfo state;
      if (animator) state = animator->GetCurrentAnimatorStateInfo(0);
      clone->transform()->SetParent(container->transform(), true);
      // A target without an animator gives pieces without one.
      if (animator) {
        const Handle<Animator> copy = container->AddComponent<Animator>();
        copy->SetRuntimeAnimatorController(animator->runtimeAnimatorController());
        copy->SetAvatar(animator->avatar());
        if (copy->runtimeAnimatorController()) copy->Play(state.fullPathHash, 0, state.normalizedTime);
      }

      piece = GameObject::Create("Split Object");
      piece->transform()->SetPositionAndRotation(meshTransform->position(), meshTransform->rotation());
      const Handle<SkinnedMeshRenderer> pieceRenderer = piece->AddComponent<SkinnedMeshRenderer>();
      pieceRenderer->SetSharedMesh(meshes[i]);
      pieceRenderer->SetMaterials(materials);
      pieceRenderer->SetBones(boneClones);
      pieceRenderer->SetRootBone(clone->transform());
      pieceBones[i] = PieceBones{std::move(boneClones)};
    } else {
      piece = GameObject::Create("Split Object " + index);
      piece->transform()->SetPositionAndRotation(meshTransform->position(), meshTransform->rotation());
      piece->AddComponent<MeshFilter>()->SetMesh(meshes[i]);
      piece->AddComponent<MeshRenderer>()->SetMaterials(materials);
    }
    result[i] = piece;
    piece->transform()->SetParent(container->transform(), true);

    if (source.NeedsScaleAdjust) {
      // Static meshes are in the mesh object's unscaled frame: a piece takes
      // the mesh object's own scale (under a container with the target's).
      const bool meshOnTargetObject = meshObject == target->gameObject();
      piece->transform()->SetLocalScale(meshOnTargetObject ? Vector3::one() : meshTransform->localScale());
    }
  }

  // A physical bone chain (a rope) lets go where it was cut.
  const Handle<SkinnedMeshRenderer> sourceRenderer = meshObject->GetComponent<SkinnedMeshRenderer>();
  if (sourceRenderer && !source.NeedsScaleAdjust) {
    const std::vector<Handle<Transform>> bones = sourceRenderer->bones();
    std::vector<int32_t> sides;
    if (skinned && pieceBones.size() == 2 && source.Bindposes().size() == bones.size()) {
      sides = BoneSides(source, info->CutterPlane);
      SplitBoneChain(pieceBones, sides, CarriedBones(info->CutterMeshes, bones.size()));
    }
    if (_autoDestroyTarget) HandOverBones(bones, sides.empty() ? nullptr : &sides, pieceBones);
  }

  {
    // Main thread, in completion order: repeatable in headless runs.
    nlohmann::ordered_json triangles = nlohmann::ordered_json::array();
    for (const CutterMesh& piece : info->CutterMeshes) triangles.push_back(piece.Triangles.size() / 3);
    Trace::Write(
        "cut",
        {{"target", target->Name()}, {"success", true}, {"pieces", result.size()}, {"triangles", triangles}});
  }
  // Each step on its own: a receiver that throws must not keep the job's
  // outcome from the others (nor turn it into a failure).
  NotifyStep("the target's OnCutted", [&] { target->Cutted(result); });
  // A receiver of the target's notification may have destroyed it already.
  if (_autoDestroyTarget && info->CutterTarget) {
    target->transform()->SetLocalScale(Vector3::zero());
    Object::Destroy(target->gameObject(), 1.0f);
  }
  NotifyStep("OnCutted", [&] {
    if (!OnCutted.empty()) OnCutted.Invoke(result, info->CutterPlane);
  });
  NotifyStep("the callback of a cut", [&] {
    if (info->CutterCallback) info->CutterCallback(true, result, info->CutterPlane, info->UserData);
  });
}

}  // namespace Scindra
