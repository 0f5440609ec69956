/*
 * Hands the physics component classes to ComponentRegistry as template arguments, which is why
 * each class's own header is included here.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"

// Registration is per type, so a further component class needs its own line and include here.
void RegisterPhysicsComponents() {
  ComponentRegistry::Register<Rigidbody>();
  ComponentRegistry::Register<BoxCollider>();
  ComponentRegistry::Register<SphereCollider>();
  ComponentRegistry::Register<CapsuleCollider>();
  ComponentRegistry::Register<CharacterJoint>();
}
