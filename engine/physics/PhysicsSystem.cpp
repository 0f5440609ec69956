// The bookkeeping between components and the physics world. Everything is
// reconciled by looking at the scene (which colliders are enabled, which
// Rigidbody each belongs to, where transforms are) rather than by events, so
// scene loads, clones, re-parenting and direct field writes all end up right.
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Checks.h"
#include "engine/log/Debug.h"
#include "engine/math/Finite.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace {

bool gTornDown = false;

// The scale of a transform as the product of the local scales up to the root.
// Unlike lossyScale it does not go through the rotated world matrix, so it
// reads exactly the same every step while nothing changes.
Vector3 ScaleChain(const Transform* t) {
  Vector3 s = Vector3::one();
  for (; t != nullptr; t = t->parentRef()) s = Vector3::Scale(s, t->localScale());
  return s;
}

template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

Vector3 LinearFactor(RigidbodyConstraints c) {
  return {HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
          HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
          HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

Vector3 AngularFactor(RigidbodyConstraints c) {
  return {HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
          HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
          HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// A parent scaled to zero on some axis (a cut target shrunk before it goes)
// cannot place a child at a given world pose.
bool Flattened(const Transform* parent) {
  if (parent == nullptr) return false;
  const Vector3 s = ScaleChain(parent);
  constexpr float kTiny = 1e-6f;
  return !Finite(s) || std::fabs(s.x) < kTiny || std::fabs(s.y) < kTiny || std::fabs(s.z) < kTiny;
}

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parentRef(); p != nullptr; p = p->parentRef()) ++d;
  return d;
}

// The nearest Rigidbody on the collider's object or an ancestor.
Rigidbody* OwnerOf(const Collider& c) {
  for (const Transform* t = &c.gameObjectRef().transformRef(); t != nullptr; t = t->parentRef()) {
    if (Rigidbody* r = t->gameObjectRef().GetComponent<Rigidbody>().Get()) return r;
  }
  return nullptr;
}

// Calls `call` on every awoken behaviour of the collider's object and, when
// it is another object, of its attached body's object. Objects that are not
// active get nothing; behaviours destroyed by an earlier call are skipped.
template <class Call>
void SendTo(Collider& self, Call&& call) {
  Handle<GameObject> targets[2] = {self.gameObject(), {}};
  if (Rigidbody* r = OwnerOf(self)) {
    if (&r->gameObjectRef() != &self.gameObjectRef()) targets[1] = r->gameObject();
  }
  for (const Handle<GameObject>& target : targets) {
    GameObject* object = target.Get();
    if (object == nullptr || !object->activeInHierarchy()) continue;
    for (const Handle<Script>& h : object->GetComponents<Script>()) {
      Script* mb = h.Get();
      if (mb == nullptr || !mb->engineAwoken()) continue;
      // One failing receiver must not cost the others their contact, nor the
      // rest of the step its callbacks.
      try {
        call(*mb);
      } catch (const std::exception& e) {
        Debug::LogError("Contact callback of " + mb->ToString() + " failed: " + e.what());
      }
    }
  }
}

}  // namespace

Collider* ColliderFromShapeKey(uint64_t key) {
  const ObjectId id{static_cast<uint32_t>(key & 0xffffffffu), static_cast<uint32_t>(key >> 32)};
  return Handle<Collider>::FromId(id).Get();
}

PhysicsSystem& PhysicsSystem::Get() {
  static PhysicsSystem system;
  system.EnsureHook();
  return system;
}

bool PhysicsSystem::Alive() { return !gTornDown; }

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {}

PhysicsSystem::~PhysicsSystem() {
  gTornDown = true;
  for (Rigidbody* r : bodies_) r->body_ = {};
  for (Collider* c : colliders_) c->staticBody_ = {};
  for (Joint* j : joints_) j->joint_ = {};
}

void PhysicsSystem::EnsureHook() {
  if (hook_ != 0 && Engine::HasHook(hook_)) return;
  FrameHook hook;
  hook.phase = FramePhase::PhysicsStep;
  hook.name = "physics";
  hook.run = [this] { Simulate(Time::fixedDeltaTime()); };
  hook.reset = [this] { Reset(); };
  hook_ = Engine::AddHook(std::move(hook));
}

void PhysicsSystem::Reset() {
  // Engine::Reset has ended every object already; whatever is still listed
  // (nothing, normally) forgets its Bullet objects with the old world.
  for (Rigidbody* r : bodies_) {
    r->body_ = {};
    r->appliedShapes_.clear();
  }
  for (Collider* c : colliders_) c->staticBody_ = {};
  for (Joint* j : joints_) {
    j->joint_ = {};
    j->dirty_ = true;
  }
  world_ = std::make_unique<PhysicsWorld>();
  appliedLayerCollisions_ = 0;
}

void PhysicsSystem::ApplyLayerCollisions() {
  const uint64_t version = LayerMask::layerCollisionVersion();
  if (version == appliedLayerCollisions_) return;
  for (int32_t a = 0; a < 32; ++a) {
    for (int32_t b = a; b < 32; ++b)
      world_->IgnoreLayerCollision(a, b, LayerMask::IsLayerCollisionIgnored(a, b));
  }
  appliedLayerCollisions_ = version;
}

void PhysicsSystem::Register(Rigidbody& body) {
  if (body.registered_) return;
  body.registered_ = true;
  bodies_.push_back(&body);
}

void PhysicsSystem::Unregister(Rigidbody& body) {
  if (!body.registered_) return;
  body.registered_ = false;
  EraseOne(bodies_, &body);
  world_->DestroyBody(body.body_);  // its joints go with it
  body.body_ = {};
  body.appliedShapes_.clear();
}

void PhysicsSystem::Register(Collider& collider) {
  if (collider.registered_) return;
  collider.registered_ = true;
  colliders_.push_back(&collider);
}

void PhysicsSystem::Unregister(Collider& collider, bool walkTree) {
  if (!collider.registered_) return;
  DetachCollider(collider, walkTree);
  collider.registered_ = false;
  EraseOne(colliders_, &collider);
}

void PhysicsSystem::DetachCollider(Collider& collider, bool walkTree) {
  world_->DestroyBody(collider.staticBody_);
  collider.staticBody_ = {};
  // Without the tree walk its shape may stay in a body until the next Sync;
  // its key then names no collider, so contacts and hits with it are dropped.
  if (!walkTree) return;
  Rigidbody* owner = OwnerOf(collider);
  if (owner == nullptr || !world_->IsValid(owner->body_)) return;
  const uint64_t key = collider.shapeKey();
  std::vector<PhysicsShapeDef> kept = owner->appliedShapes_;
  kept.erase(
      std::remove_if(kept.begin(), kept.end(), [&](const PhysicsShapeDef& d) { return d.userData == key; }),
      kept.end());
  if (kept.size() == owner->appliedShapes_.size()) return;
  world_->SetShapes(owner->body_, kept);
  owner->appliedShapes_ = std::move(kept);
}

void PhysicsSystem::Register(Joint& joint) {
  if (joint.registered_) return;
  joint.registered_ = true;
  joints_.push_back(&joint);
}

void PhysicsSystem::Unregister(Joint& joint) {
  if (!joint.registered_) return;
  joint.registered_ = false;
  EraseOne(joints_, &joint);
  world_->DestroyJoint(joint.joint_);
  joint.joint_ = {};
}

void PhysicsSystem::EnsureBody(Rigidbody& r) {
  if (world_->IsValid(r.body_)) return;
  if (!r.engineAwoken() || !r.gameObjectRef().activeInHierarchy()) return;
  const Transform& t = r.gameObjectRef().transformRef();
  PhysicsBodyDef def;
  def.type = r.isKinematic_ ? PhysicsBodyType::Kinematic : PhysicsBodyType::Dynamic;
  def.position = t.position();
  def.rotation = t.rotation();
  def.mass = r.mass_;
  def.drag = r.drag_;
  def.angularDrag = r.angularDrag_;
  def.useGravity = r.useGravity_;
  def.linearFactor = LinearFactor(r.constraints_);
  def.angularFactor = AngularFactor(r.constraints_);
  try {
    r.body_ = world_->CreateBody(def);
  } catch (const std::invalid_argument& e) {
    Debug::LogError(std::string("Rigidbody on \"") + r.gameObjectRef().name() +
                    "\" was not simulated: " + e.what());
    return;
  }
  r.appliedShapes_.clear();
  r.syncedPosition_ = def.position;
  r.syncedRotation_ = def.rotation;
  if (!r.isKinematic_) {
    world_->SetVelocity(r.body_, r.velocity_);
    world_->SetAngularVelocity(r.body_, r.angularVelocity_);
  }
  // Its colliders join it at the next Sync, which every step and cast runs
  // first (not here: a scene load awakes every body in turn).
}

void PhysicsSystem::ReconcileBodies() {
  const std::vector<Rigidbody*> list = bodies_;
  for (Rigidbody* r : list) {
    const bool wanted = r->engineAwoken() && r->gameObjectRef().activeInHierarchy();
    const bool has = world_->IsValid(r->body_);
    if (wanted && !has) {
      EnsureBody(*r);
    } else if (!wanted && has) {
      // Deactivated: out of the simulation, keeping its velocity for later.
      if (!r->isKinematic_) {
        r->velocity_ = world_->Velocity(r->body_);
        r->angularVelocity_ = world_->AngularVelocity(r->body_);
      }
      world_->DestroyBody(r->body_);
      r->body_ = {};
      r->appliedShapes_.clear();
    }
  }
}

void PhysicsSystem::ReconcileShapes() {
  for (Rigidbody* r : bodies_) r->pendingShapes_.clear();
  for (Collider* c : colliders_) {
    const bool active = c->live_ && c->gameObjectRef().activeInHierarchy();
    Rigidbody* owner = active ? OwnerOf(*c) : nullptr;
    if (!active || owner != nullptr) {
      if (world_->IsValid(c->staticBody_)) world_->DestroyBody(c->staticBody_);
      c->staticBody_ = {};
    }
    if (!active) continue;
    if (owner != nullptr && !world_->IsValid(owner->body_)) continue;  // joins once the body exists

    const Transform* self = &c->gameObjectRef().transformRef();
    const Transform* frame = owner != nullptr ? &owner->gameObjectRef().transformRef() : self;
    // The collider's centre and turn in the frame's local space, step by step
    // up the tree (exact while the local poses stay put).
    Vector3 p = c->shapeCenter();
    Quaternion q = Quaternion::identity();
    for (const Transform* t = self; t != frame && t != nullptr; t = t->parentRef()) {
      p = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), p);
      q = t->localRotation() * q;
    }
    p = Vector3::Scale(ScaleChain(frame), p);
    PhysicsShapeDef def = c->MakeShape(p, q, ScaleChain(self));
    def.isTrigger = c->isTrigger();
    def.layer = c->gameObjectRef().layer();
    def.userData = c->shapeKey();

    if (owner != nullptr) {
      owner->pendingShapes_.push_back(def);
      continue;
    }
    const Vector3 pos = self->position();
    const Quaternion rot = self->rotation();
    if (!Finite(pos) || !Finite(rot)) continue;  // a broken transform is left where it was
    try {
      if (!world_->IsValid(c->staticBody_)) {
        PhysicsBodyDef body;
        body.type = PhysicsBodyType::Static;
        body.position = pos;
        body.rotation = rot;
        body.shapes = {def};
        c->staticBody_ = world_->CreateBody(body);
      } else {
        if (!(def == c->staticShape_)) world_->SetShapes(c->staticBody_, {def});
        if (pos != c->staticPosition_ || rot != c->staticRotation_) world_->SetPose(c->staticBody_, pos, rot);
      }
    } catch (const std::invalid_argument& e) {
      Debug::LogError(std::string("Collider on \"") + c->gameObjectRef().name() +
                      "\" was left out: " + e.what());
      continue;
    }
    c->staticShape_ = def;
    c->staticPosition_ = pos;
    c->staticRotation_ = rot;
  }
  for (Rigidbody* r : bodies_) {
    if (!world_->IsValid(r->body_)) continue;
    const std::vector<PhysicsShapeDef>& wanted = r->pendingShapes_;
    if (wanted == r->appliedShapes_) continue;
    try {
      world_->SetShapes(r->body_, wanted);
      r->appliedShapes_ = wanted;
    } catch (const std::invalid_argument& e) {
      Debug::LogError(std::string("Colliders of \"") + r->gameObjectRef().name() +
                      "\" were left out: " + e.what());
      world_->SetShapes(r->body_, {});
      r->appliedShapes_ = wanted;  // do not retry every step
    }
  }
}

void PhysicsSystem::RebuildJoint(Joint& j) {
  world_->DestroyJoint(j.joint_);
  j.joint_ = {};
  j.builtBody_ = {};
  j.builtConnected_ = {};
  Rigidbody* own = j.gameObjectRef().GetComponent<Rigidbody>().Get();
  if (own == nullptr || !world_->IsValid(own->body_)) return;  // built once the body exists
  Rigidbody* other = j.connectedBody_.Get();
  const bool connected = other != nullptr && other != own && world_->IsValid(other->body_);

  const Transform& ta = j.gameObjectRef().transformRef();
  const Vector3 worldAnchor = ta.TransformPoint(j.anchor_);
  PhysicsJointDef def;
  def.body = own->body_;
  def.anchor = Vector3::Scale(ta.lossyScale(), j.anchor_);  // the body frame has no scale
  def.axis = j.axis_;
  def.enableCollision = j.enableCollision_;
  if (connected) {
    const Transform& tb = other->gameObjectRef().transformRef();
    if (j.autoConfigureConnectedAnchor_) j.connectedAnchor_ = tb.InverseTransformPoint(worldAnchor);
    def.connectedBody = other->body_;
    def.connectedAnchor = Vector3::Scale(tb.lossyScale(), j.connectedAnchor_);
    def.restRotation = Quaternion::Inverse(ta.rotation()) * tb.rotation();
  } else {
    if (j.autoConfigureConnectedAnchor_) j.connectedAnchor_ = worldAnchor;
    def.connectedAnchor = j.connectedAnchor_;
  }
  j.FillLimits(def);
  try {
    j.joint_ = world_->CreateJoint(def);
  } catch (const std::invalid_argument& e) {
    Debug::LogError(std::string("Joint on \"") + j.gameObjectRef().name() + "\" was not built: " + e.what());
  }
  j.builtBody_ = own->body_;
  j.builtConnected_ = connected ? other->body_ : PhysicsBodyId{};
  j.dirty_ = false;
}

void PhysicsSystem::ReconcileJoints() {
  const std::vector<Joint*> list = joints_;
  for (Joint* j : list) {
    Rigidbody* own = j->gameObjectRef().GetComponent<Rigidbody>().Get();
    const PhysicsBodyId ownId = own != nullptr && world_->IsValid(own->body_) ? own->body_ : PhysicsBodyId{};
    Rigidbody* other = j->connectedBody_.Get();
    const PhysicsBodyId otherId =
        other != nullptr && other != own && world_->IsValid(other->body_) ? other->body_ : PhysicsBodyId{};
    const bool built = world_->IsValid(j->joint_);
    if (ownId.IsNull()) {
      if (built) world_->DestroyJoint(j->joint_);
      j->joint_ = {};
      j->dirty_ = true;
      continue;
    }
    if (j->dirty_ || !built || !(j->builtBody_ == ownId) || !(j->builtConnected_ == otherId))
      RebuildJoint(*j);
  }
}

void PhysicsSystem::PushPoses(bool forStep) {
  for (Rigidbody* r : bodies_) {
    if (!world_->IsValid(r->body_)) continue;
    const Transform& t = r->gameObjectRef().transformRef();
    if (r->isKinematic_) {
      Vector3 p = t.position();
      Quaternion q = t.rotation();
      if (forStep && r->movePosition_) p = *r->movePosition_;
      if (forStep && r->moveRotation_) q = *r->moveRotation_;
      if (Finite(p) && Finite(q)) world_->SetKinematicTarget(r->body_, p, q);
      continue;
    }
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    if (!Finite(p) || !Finite(q)) continue;  // the body stays where it was
    if (forStep && (r->movePosition_ || r->moveRotation_)) {
      world_->SetPose(r->body_, r->movePosition_.value_or(world_->Position(r->body_)),
                      r->moveRotation_.value_or(world_->Rotation(r->body_)));
    } else if (p != r->syncedPosition_ || q != r->syncedRotation_) {
      world_->SetPose(r->body_, p, q);  // moved by hand or with its parent
    }
    r->syncedPosition_ = p;
    r->syncedRotation_ = q;
  }
}

void PhysicsSystem::WriteBack() {
  // Parents first: a child's world pose is set after its parent has moved.
  std::vector<std::pair<int, Rigidbody*>> order;
  order.reserve(bodies_.size());
  for (Rigidbody* r : bodies_) {
    if (world_->IsValid(r->body_)) order.emplace_back(Depth(r->gameObjectRef().transformRef()), r);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, r] : order) {
    Transform& t = r->gameObjectRef().transformRef();
    if (Flattened(t.parentRef())) {
      // keeps simulating; the transform cannot show it
    } else if (!r->isKinematic_) {
      t.SetPositionAndRotation(world_->Position(r->body_), world_->Rotation(r->body_));
    } else if (r->movePosition_ || r->moveRotation_) {
      t.SetPositionAndRotation(r->movePosition_.value_or(t.position()),
                               r->moveRotation_.value_or(t.rotation()));
    }
    r->movePosition_.reset();
    r->moveRotation_.reset();
  }
  for (auto& [depth, r] : order) {
    const Transform& t = r->gameObjectRef().transformRef();
    r->syncedPosition_ = t.position();
    r->syncedRotation_ = t.rotation();
  }
}

void PhysicsSystem::Sync(bool forStep) {
  ApplyLayerCollisions();
  ReconcileBodies();
  ReconcileShapes();
  PushPoses(forStep);
  ReconcileJoints();
}

void PhysicsSystem::Simulate(float step) {
  Check::State(!simulating_, "Physics.Simulate was called from inside a physics step (a contact callback)");
  simulating_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{simulating_};  // also when a callback throws
  Sync(true);
  world_->Step(step);
  WriteBack();
  const std::vector<PhysicsContactEvent> events = world_->ContactEvents();
  Dispatch(events);
}

void PhysicsSystem::Dispatch(const std::vector<PhysicsContactEvent>& events) {
  for (const PhysicsContactEvent& e : events) {
    Collider* a = ColliderFromShapeKey(e.shapeA);
    Collider* b = ColliderFromShapeKey(e.shapeB);
    if (a == nullptr || b == nullptr) continue;
    const Handle<Collider> ha(a), hb(b);
    if (e.isTrigger) {
      auto trigger = [&](Script& mb, const Handle<Collider>& otherHandle) {
        Collider* other = otherHandle.Get();
        if (other == nullptr) return;
        if (e.began) {
          mb.OnTriggerEnter(*other);
        } else {
          mb.OnTriggerExit(*other);
        }
      };
      SendTo(*a, [&](Script& mb) { trigger(mb, hb); });
      if (ha.Get() == nullptr || hb.Get() == nullptr) continue;
      SendTo(*b, [&](Script& mb) { trigger(mb, ha); });
      continue;
    }
    if (!e.began) {
      Collision ca(hb, Vector3::zero(), {});
      Collision cb(ha, Vector3::zero(), {});
      SendTo(*a, [&](Script& mb) { mb.OnCollisionExit(ca); });
      if (ha.Get() == nullptr || hb.Get() == nullptr) continue;
      SendTo(*b, [&](Script& mb) { mb.OnCollisionExit(cb); });
      continue;
    }
    // Normals point from B to A in the event; each side gets them pointing at itself.
    std::vector<ContactPoint> forA, forB;
    for (const PhysicsContactPoint& p : e.points) {
      forA.emplace_back(p.point, p.normal, p.separation, ha, hb);
      forB.emplace_back(p.point, -p.normal, p.separation, hb, ha);
    }
    Collision ca(hb, -e.relativeVelocity, std::move(forA));
    Collision cb(ha, e.relativeVelocity, std::move(forB));
    SendTo(*a, [&](Script& mb) { mb.OnCollisionEnter(ca); });
    if (ha.Get() == nullptr || hb.Get() == nullptr) continue;
    SendTo(*b, [&](Script& mb) { mb.OnCollisionEnter(cb); });
  }
}
