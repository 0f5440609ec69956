/*
 * Looks up the object, transform and body behind a collision or a ray hit through the stored
 * collider handle. The lookup is made on each call, so a collider destroyed in the meantime yields
 * an empty handle rather than a dangling pointer.
 */
#include "engine/physics/Collision.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Checks.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

Handle<GameObject> Collision::gameObject() const {
  Collider* c = collider_.Get();
  return c != nullptr ? c->gameObject() : Handle<GameObject>();
}

Handle<Transform> Collision::transform() const {
  Collider* c = collider_.Get();
  return c != nullptr ? c->transform() : Handle<Transform>();
}

Handle<Rigidbody> Collision::rigidbody() const {
  Collider* c = collider_.Get();
  return c != nullptr ? c->attachedRigidbody() : Handle<Rigidbody>();
}

const ContactPoint& Collision::GetContact(int32_t index) const {
  // Checked before the cast, which would turn a negative index into a huge one.
  Check::Index(index, contactCount(), "Collision::GetContact");
  return contacts_[static_cast<size_t>(index)];
}

// Asks the collider for its body now, so the answer reflects the hierarchy at the time of the
// call, not of the cast.
Handle<Rigidbody> RaycastHit::rigidbody() const {
  Collider* c = collider_.Get();
  return c != nullptr ? c->attachedRigidbody() : Handle<Rigidbody>();
}

Handle<Transform> RaycastHit::transform() const {
  Collider* c = collider_.Get();
  return c != nullptr ? c->transform() : Handle<Transform>();
}
