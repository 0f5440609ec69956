// The cutting demo scene, built in code.
#include "examples/cutting/CutterDemoScene.h"

#include <memory>
#include <string>

#include "engine/core/BoneChain.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/mesh/ProceduralMesh.h"
#include "engine/render/Material.h"

namespace Scindra {

// Fills in only the rope, its bones, renderer and target; the other handles of the result stay
// empty. Each call makes its own mesh and material, so ropes share neither.
CutterDemoScene BuildDemoRope(const CutterDemoSceneDef& def, const std::string& name) {
  CutterDemoScene scene;
  const RopeTube tube = ProceduralMesh::Rope(def.rope);

  scene.rope = GameObject::Create(name);
  scene.rope->transform()->SetPosition(def.position);
  scene.rope->transform()->SetLocalScale(def.scale);

  BoneChainDef chain;
  // Bends add up along the chain: at 4 degrees and 12 bones, the last bone is turned 44 degrees
  // from the root bone.
  chain.bend = Quaternion::Euler(0.0f, 0.0f, def.bendDegrees);  // the root bone stays at rest
  scene.bones = CreateBoneChain(scene.rope->transform(), tube.boneLocalPositions, chain);

  const Handle<GameObject> meshObject = GameObject::Create(name + "Mesh");
  meshObject->transform()->SetParent(scene.rope->transform(), false);
  auto ropeMaterial = std::make_shared<Material>();
  ropeMaterial->name = "Rope";
  ropeMaterial->SetColor(Color(0.8f, 0.6f, 0.3f, 1.0f));
  scene.renderer = meshObject->AddComponent<SkinnedMeshRenderer>();
  scene.renderer->SetSharedMesh(tube.mesh);
  scene.renderer->SetBones(scene.bones);
  // front() needs a non-empty list, so def.rope must produce at least one bone.
  scene.renderer->SetRootBone(scene.bones.front());
  scene.renderer->SetSharedMaterials({ropeMaterial});

  // The target sits on the rope's root while the mesh and renderer are on a child, so the target
  // has to be told which transform holds the mesh.
  scene.target = scene.rope->AddComponent<CutterTarget>();
  scene.target->SetMesh(meshObject->transform());
  return scene;
}

CutterDemoScene BuildCutterDemoScene(const CutterDemoSceneDef& def) {
  CutterDemoScene scene = BuildDemoRope(def, "Rope");

  const Handle<GameObject> cutterObject = GameObject::Create("Cutter");
  scene.cutter = cutterObject->AddComponent<Cutter>();
  scene.cutter->SetNeedAnimation(def.needAnimation);
  scene.cutter->SetAutoDestroyTarget(def.autoDestroyTarget);
  scene.cutter->SetWorkerThreadCount(def.workerThreads);
  auto cutMaterial = std::make_shared<Material>();
  cutMaterial->name = "Cut";
  cutMaterial->SetColor(Color(0.9f, 0.2f, 0.2f, 1.0f));
  scene.cutter->SetCutDefaultMaterial(cutMaterial);
  // CutNow refuses to cut unless both handles below are set. dropGravity keeps its default of 0,
  // so the pieces of this scene stay where they were cut.
  scene.cutOnKey = cutterObject->AddComponent<CutOnKey>();
  scene.cutOnKey->cutter = scene.cutter;
  scene.cutOnKey->target = scene.target;
  scene.cutOnKey->swipeLike = def.swipeLike;

  const Handle<GameObject> cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  // Half the height of the unbent rope above its root. For length 2 and y scale 1.5 this is 1.5,
  // and the camera stands 6 units back on the negative z side.
  const float middle = def.rope.length * 0.5f * def.scale.y;
  cameraObject->transform()->SetPosition(def.position +
                                         Vector3(0.0f, middle, -2.0f * def.rope.length * def.scale.y));
  // The aim point has the camera's own height, so the view is level. From two rope lengths away
  // the straight rope spans about 28 degrees vertically.
  cameraObject->transform()->LookAt(def.position + Vector3(0.0f, middle, 0.0f));
  scene.camera = cameraObject->AddComponent<Camera>();
  return scene;
}

}  // namespace Scindra
