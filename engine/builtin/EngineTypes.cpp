/*
 * Fills, at start-up, the registries that scene loading later reads: asset loaders and the
 * template loader first, then the components, and the UI types last.
 */
#include "engine/builtin/EngineTypes.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/builtin/BuiltinAssets.h"
#include "engine/builtin/ProceduralRope.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ObjectTemplates.h"

void RegisterEngineTypes() {
  // Assets first: nothing below needs them, but a scene loaded right after must.
  BuiltinAssets::Register();
  ObjectTemplates::InstallResourcesLoader();

  // Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, CharacterJoint.
  RegisterPhysicsComponents();
  // Each component needs its own call because its type is the template argument; one left out
  // would be unknown to the ComponentRegistry, and so to the scene files that name it.
  ComponentRegistry::Register<MeshFilter>();
  ComponentRegistry::Register<MeshRenderer>();
  ComponentRegistry::Register<SkinnedMeshRenderer>();
  ComponentRegistry::Register<Camera>();
  ComponentRegistry::Register<LineRenderer>();
  ComponentRegistry::Register<ParticleSystem>();
  ComponentRegistry::Register<Animator>();
  ComponentRegistry::Register<AudioSource>();
  ComponentRegistry::Register<ProceduralRope>();
  RegisterUiTypes();
}
