#include "examples/viewer/ViewerScene.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/mesh/ProceduralMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

constexpr float kTwoPi = 6.28318531f;

std::shared_ptr<Material> Lit(const char* name, const Color& color) {
  auto m = std::make_shared<Material>("Standard");
  m->name = name;
  m->SetColor(color);
  return m;
}

Handle<GameObject> Solid(const char* name, std::shared_ptr<Mesh> mesh, const Vector3& position,
                         std::shared_ptr<Material> material, Handle<Transform> parent = {}) {
  auto go = GameObject::Create(name);
  if (parent) go->transform()->SetParent(parent, false);
  go->transform()->SetLocalPosition(position);
  go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
  return go;
}

}  // namespace

void ViewerRopeSwing::Update() {
  const float phase = std::sin(kTwoPi * Time::time() / periodSeconds);
  Handle<Transform> bone = transform()->Find(bonePrefix + "0");
  for (int i = 0; bone; ++i) {
    bone->SetLocalRotation(
        Quaternion::Euler({0, 0, amplitudeDegrees * phase * (1.0f + 0.1f * static_cast<float>(i))}));
    bone = bone->Find(bonePrefix + std::to_string(i + 1));
  }
}

void ViewerDissolve::Update() {
  const auto renderer = gameObject()->GetComponent<MeshRenderer>();
  if (!renderer || !renderer->sharedMaterial()) return;
  const float t = std::fmod(Time::time(), periodSeconds) / periodSeconds;
  renderer->sharedMaterial()->SetFloat("_Destruction", t < 0.5f ? 2 * t : 2 - 2 * t);
}

void RegisterGfxComponents() {
  ComponentRegistry::Register<ViewerRopeSwing>();
  ComponentRegistry::Register<ViewerDissolve>();
}

void ViewerScene::Build() {
  int32_t confetti = LayerMask::NameToLayer("Confetti");
  if (confetti < 0) {
    LayerMask::SetLayerName(8, "Confetti");
    confetti = 8;
  }

  auto cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({0, 0.6f, -9.5f});
  cameraObject->transform()->SetEulerAngles({3, 0, 0});
  auto camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 60;
  camera->backgroundColor = Color(0.55f, 0.75f, 0.92f, 1);
  camera->cullingMask = ~(1 << confetti);

  // The UI camera draws only the confetti, over the scene.
  auto uiCameraObject = GameObject::Create("UI Camera");
  uiCameraObject->transform()->SetPosition({0, 0.6f, -9.5f});
  uiCameraObject->transform()->SetEulerAngles({3, 0, 0});
  auto uiCamera = uiCameraObject->AddComponent<Camera>();
  uiCamera->depth = 1;
  uiCamera->clearFlags = Camera::ClearFlags::Depth;
  uiCamera->cullingMask = 1 << confetti;

  Solid("Floor", ProceduralMesh::Box({9, 0.2f, 7}), {0, -4.6f, 1.5f},
        Lit("Ground", Color(0.45f, 0.6f, 0.4f, 1)));
  auto board = Solid("Board", ProceduralMesh::Box({4, 0.25f, 1.4f}), {0, -1, 0},
                     Lit("Board", Color(0.62f, 0.42f, 0.25f, 1)));
  auto figure = GameObject::Create("Figure");
  figure->transform()->SetParent(board->transform(), false);
  figure->transform()->SetLocalPosition({-0.6f, 0.125f, 0});
  const auto clothes = Lit("Clothes", Color(0.2f, 0.45f, 0.85f, 1));
  const auto skin = Lit("Skin", Color(1.0f, 0.8f, 0.62f, 1));
  Solid("Body", ProceduralMesh::Capsule(0.3f, 1.4f), {0, 0.7f, 0}, clothes, figure->transform());
  Solid("Head", ProceduralMesh::Sphere(0.28f), {0, 1.68f, 0}, skin, figure->transform());

  // The rope hangs from y = 5 down to the board's end, its root turned over
  // so that the tube (built along +y) points down.
  RopeTubeDef def;
  def.length = 5.2f;
  def.radius = 0.07f;
  def.boneCount = 10;
  RopeTube tube = ProceduralMesh::Rope(def);
  auto rope = GameObject::Create("Rope");
  rope->transform()->SetPosition({1.5f, 4.6f, 0});
  rope->transform()->SetEulerAngles({0, 0, 180});
  std::vector<Handle<Transform>> bones;
  Handle<Transform> parent = rope->transform();
  for (std::size_t i = 0; i < tube.boneLocalPositions.size(); ++i) {
    auto bone = GameObject::Create("Bone" + std::to_string(i));
    bone->transform()->SetParent(parent, false);
    bone->transform()->SetLocalPosition(tube.boneLocalPositions[i]);
    bones.push_back(bone->transform());
    parent = bone->transform();
  }
  auto skinned = rope->AddComponent<SkinnedMeshRenderer>();
  skinned->SetSharedMesh(tube.mesh);
  skinned->SetBones(bones);
  skinned->SetRootBone(bones.front());
  skinned->SetSharedMaterial(Lit("Rope", Color(0.85f, 0.7f, 0.45f, 1)));
  rope->AddComponent<ViewerRopeSwing>();

  auto fadeMaterial = std::make_shared<Material>("Custom/Fade");
  fadeMaterial->name = "Cut piece";
  fadeMaterial->SetColor(Color(0.9f, 0.3f, 0.3f, 1));
  fadeMaterial->SetFloat("_Destruction", 0);
  auto piece = Solid("Cut piece", ProceduralMesh::Box({0.9f, 0.9f, 0.9f}), {-2.2f, 1.6f, 0}, fadeMaterial);
  piece->transform()->SetEulerAngles({20, 35, 0});
  piece->AddComponent<ViewerDissolve>();

  auto trail = GameObject::Create("Swipe trail");
  auto line = trail->AddComponent<LineRenderer>();
  line->SetPositions({{-2.5f, 3.2f, -1}, {-1, 2.9f, -1}, {0.5f, 2.5f, -1}, {2.5f, 1.9f, -1}});
  line->startWidth = 0.02f;
  line->endWidth = 0.16f;
  line->startColor = Color(1, 1, 1, 0);
  line->endColor = Color(1, 1, 1, 0.9f);

  auto confettiObject = GameObject::Create("Confetti");
  confettiObject->SetLayer(confetti);
  confettiObject->transform()->SetPosition({0, -0.8f, -1});
  confettiObject->transform()->SetEulerAngles({-90, 0, 0});  // throw upwards
  auto particles = confettiObject->AddComponent<ParticleSystem>();
  particles->loop = true;
  particles->duration = 1.5f;
  particles->startSpeed = 7.0f;
  particles->startSize = 0.18f;
  particles->gravityModifier = 0.6f;
  particles->burstCount = 60;
  particles->coneAngle = 30;
  particles->palette = {Color(1, 0.3f, 0.3f, 1), Color(1, 0.85f, 0.2f, 1), Color(0.3f, 0.8f, 1, 1),
                        Color(0.5f, 1, 0.4f, 1), Color(1, 0.5f, 0.9f, 1)};
  particles->Play();

  // The title: a canvas scaled from the reference 1242 x 2208, a dark band
  // across the top with the text centred in it.
  auto canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  canvasObject->AddComponent<CanvasScaler>();
  auto band = GameObject::Create("Title band");
  band->transform()->SetParent(canvasObject->transform(), false);
  auto bandRect = band->AddComponent<RectTransform>();
  bandRect->anchorMin = Vector2(0, 1);
  bandRect->anchorMax = Vector2(1, 1);
  bandRect->pivot = Vector2(0.5f, 1);
  bandRect->sizeDelta = Vector2(0, 110);
  bandRect->SetAnchoredPosition(Vector2(0, -110));
  band->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.35f));
  auto title = GameObject::Create("Title");
  title->transform()->SetParent(band->transform(), false);
  auto titleRect = title->AddComponent<RectTransform>();
  titleRect->anchorMin = Vector2(0, 0);
  titleRect->anchorMax = Vector2(1, 1);
  titleRect->sizeDelta = Vector2(0, 0);
  auto text = title->AddComponent<Text>();
  text->text = "Scindra viewer";
  text->fontSize = 64;
  text->alignment = TextAnchor::MiddleCenter;
  text->SetColor(Color::white());
}
