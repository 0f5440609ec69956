// Makes the physics components known to scene files and templates under
// their class names: "Rigidbody", "BoxCollider", "SphereCollider",
// "CapsuleCollider", "CharacterJoint". Their fields are the property names: Rigidbody mass, drag,
// angularDrag, useGravity, isKinematic, constraints (a flag name such as
// "FreezeRotation"); colliders isTrigger, center and size
// (box), radius (sphere), radius, height, direction (capsule); joints
// connectedBody, anchor, connectedAnchor, autoConfigureConnectedAnchor, axis,
// enableCollision, swingAxis, lowTwistLimit, highTwistLimit, swing1Limit,
// swing2Limit (each {"limit": degrees}). Call once at start-up, before scenes
// load; idempotent.
// Main thread only.
#pragma once

void RegisterPhysicsComponents();
