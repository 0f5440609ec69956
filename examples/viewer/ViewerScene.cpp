/*
 * Animates two scene objects from the global clock and loads the scene that holds them. Both
 * animations compute their value afresh from Time::time() each frame, so they accumulate no drift,
 * and both divide by periodSeconds, which must not be zero. Loading applies the project settings
 * and resource root first, then registers component types, and opens the scene file last because
 * it refers to all of these.
 */
#include "examples/viewer/ViewerScene.h"

#include <cmath>

#include "cutting/cutter/CuttingComponents.h"
#include "engine/builtin/EngineTypes.h"
#include "engine/core/BoneChain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"
#include "examples/cutting/CuttingDemoComponents.h"

namespace {

constexpr float kTwoPi = 6.28318531f;

}  // namespace

void ViewerRopeSwing::Update() {
  const float phase = std::sin(kTwoPi * Time::time() / periodSeconds);
  // Looked up again every frame, so no stored handles go stale when the hierarchy changes.
  const std::vector<Handle<Transform>> bones = FindBoneChain(transform(), bonePrefix);
  for (size_t i = 0; i < bones.size(); ++i) {
    // Replaces the bone's local rotation. At amplitude 2.5, bone 0 peaks at 2.5 degrees and bone
    // 10 at 5, each on top of its parent's turn.
    bones[i]->SetLocalRotation(
        Quaternion::Euler({0, 0, amplitudeDegrees * phase * (1.0f + 0.1f * static_cast<float>(i))}));
  }
}

void ViewerDissolve::Update() {
  const auto renderer = gameObject()->GetComponent<MeshRenderer>();
  if (!renderer || !renderer->sharedMaterial()) return;
  const float t = std::fmod(Time::time(), periodSeconds) / periodSeconds;
  // A triangle wave: with a period of 3 s the value is 0.5 at 0.75 s, 1 at 1.5 s and 0.5 again at
  // 2.25 s. It is written to the shared material, so other renderers using that material change
  // too.
  renderer->sharedMaterial()->SetFloat("_Destruction", t < 0.5f ? 2 * t : 2 - 2 * t);
}

void RegisterViewerComponents() {
  ComponentRegistry::Register<ViewerRopeSwing>();
  ComponentRegistry::Register<ViewerDissolve>();
}

std::filesystem::path ViewerSceneFile(const std::filesystem::path& assets) {
  return assets / "Scenes" / "Viewer.scene.json";
}

void LoadViewerScene(const std::filesystem::path& assets) {
  ProjectSettings::Load((assets / "ProjectSettings.json").string());
  Resources::SetRoot((assets / "Resources").string());
  RegisterEngineTypes();
  Scindra::RegisterCuttingComponents();
  Scindra::RegisterCuttingDemoComponents();
  RegisterViewerComponents();
  SceneManager::LoadSceneFileImmediate(ViewerSceneFile(assets).string());
}
