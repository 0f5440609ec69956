// Bullet behind PhysicsWorld.
//
// Layout of the Bullet objects:
// - every body is one btRigidBody whose shape is a btCompoundShape holding the
//   body's solid shapes (child index = index into Body::solid), so a contact or
//   hit names the exact shape through the manifold's child index; a body of
//   one unturned shape uses that shape directly (compounds cost about twice
//   as much in contact generation);
// - the Bullet body sits at the centre of mass of its solid shapes (Bullet
//   turns bodies about their origin), offset by Body::com from the owner's
//   origin; the API speaks of the owner's origin throughout;
// - every trigger shape is a btCollisionObject of its own without contact
//   response, placed at its body's pose before every step (a single Bullet
//   object cannot mix responding and non-responding parts);
// - which pairs may touch is decided in the dispatcher every step, so layer
//   and body-type rules take effect without rebuilding the broadphase.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/math/Finite.h"

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
// Drag is given per second like the engine's (v /= 1 + drag * dt each step);
// Bullet damps by (1 - d)^dt. The two agree at this step length (seconds).
constexpr float kDragReferenceStep = 0.02f;
// Casts with an infinite reach stop here (world units).
constexpr float kMaxCastDistance = 100000.0f;
// Solver passes of a joint per step (contacts get Bullet's 10), and the share
// of a joint's position error corrected in one step.
constexpr int kJointIterations = 40;
constexpr btScalar kJointErp = 0.8f;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
          static_cast<float>(q.w())};
}

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::invalid_argument("PhysicsWorld: " + what);
}

btScalar BulletDamping(float drag) {
  if (drag <= 0.0f) return 0;
  const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * kDragReferenceStep);
  const double d = 1.0 - std::pow(perStep, 1.0 / kDragReferenceStep);
  return static_cast<btScalar>(std::clamp(d, 0.0, 1.0));
}

void CheckShape(const PhysicsShapeDef& s) {
  Require(s.userData != 0, "shape userData must not be 0");
  Require(Finite(s.center), "shape center is not finite");
  Require(Finite(s.rotation), "shape rotation is not finite");
  Require(s.layer >= 0 && s.layer < PhysicsWorld::kLayerCount, "shape layer out of range 0..31");
  if (s.type == PhysicsShapeDef::Type::Box) {
    Require(Finite(s.halfExtents) && s.halfExtents.x >= 0 && s.halfExtents.y >= 0 && s.halfExtents.z >= 0,
            "box half extents must be finite and not negative");
  } else {
    Require(std::isfinite(s.radius) && s.radius >= 0, "radius must be finite and not negative");
  }
  if (s.type == PhysicsShapeDef::Type::Capsule) {
    Require(std::isfinite(s.height) && s.height >= 0, "capsule height must be finite and not negative");
    Require(s.direction >= 0 && s.direction <= 2, "capsule direction must be 0, 1 or 2");
  }
}

std::unique_ptr<btCollisionShape> MakeShape(const PhysicsShapeDef& s) {
  // Bullet keeps a collision margin inside boxes; a zero-sized shape still
  // needs a positive extent, so thin objects get a sliver of 1 mm.
  constexpr float kMin = 0.0005f;
  if (s.type == PhysicsShapeDef::Type::Sphere) {
    return std::make_unique<btSphereShape>(std::max(s.radius, kMin));
  }
  if (s.type == PhysicsShapeDef::Type::Capsule) {
    // A capsule shorter than its two caps is a sphere.
    const float r = std::max(s.radius, kMin);
    const float cylinder = std::max(s.height - 2.0f * r, 0.0f);
    if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
  }
  const Vector3 h{std::max(s.halfExtents.x, kMin), std::max(s.halfExtents.y, kMin),
                  std::max(s.halfExtents.z, kMin)};
  auto box = std::make_unique<btBoxShape>(ToBt(h));
  // The default margin (4 cm) would round off small boxes; keep it below a
  // fifth of the smallest side.
  const float smallest = std::min({h.x, h.y, h.z});
  box->setMargin(std::min<btScalar>(box->getMargin(), smallest * 0.2f));
  return box;
}

btTransform LocalTransform(const PhysicsShapeDef& s) {
  return btTransform(ToBt(s.rotation.normalized()), ToBt(s.center));
}

}  // namespace

// Attached to every Bullet collision object as its user pointer.
struct ObjInfo {
  uint32_t body = kNone;
  bool isTrigger = false;
  uint64_t shape = 0;  // trigger objects: their shape
  int32_t layer = 0;   // trigger: its layer; body: the layer of its first solid shape
  bool hasSolid = false;
};

struct TriggerObject {
  PhysicsShapeDef def;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  ObjInfo info;
};

struct Body {
  uint32_t generation = 1;
  bool alive = false;
  PhysicsBodyType type = PhysicsBodyType::Dynamic;
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  std::vector<PhysicsShapeDef> solid;
  std::vector<std::unique_ptr<btCollisionShape>> solidShapes;
  std::unique_ptr<btCompoundShape> compound;
  btCollisionShape* root = nullptr;  // what the Bullet body uses: the compound or the one shape
  btVector3 com{0, 0, 0};            // centre of mass in the owner's frame (no rotation)
  std::unique_ptr<btRigidBody> rb;
  ObjInfo info;
  std::vector<TriggerObject> triggers;
  std::vector<uint32_t> joints;
  btVector3 velocityBeforeStep{0, 0, 0};
};

struct JointRecord {
  uint32_t generation = 1;
  bool alive = false;
  uint32_t body = kNone;
  uint32_t connected = kNone;
  std::unique_ptr<btTypedConstraint> constraint;
};

struct PhysicsWorld::Impl {
  PhysicsWorld* owner = nullptr;

  struct Dispatcher : btCollisionDispatcher {
    Impl* impl;
    Dispatcher(btCollisionConfiguration* c, Impl* i) : btCollisionDispatcher(c), impl(i) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      return btCollisionDispatcher::needsCollision(a, b) && impl->PairAllowed(a, b);
    }
  };

  // Cheap, permanent rejections at the broadphase: parts of one body, bodies
  // without solid shapes, and static against static.
  struct BroadphaseFilter : btOverlapFilterCallback {
    Impl* impl;
    explicit BroadphaseFilter(Impl* i) : impl(i) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
      const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
      const auto* ia = static_cast<const ObjInfo*>(a->getUserPointer());
      const auto* ib = static_cast<const ObjInfo*>(b->getUserPointer());
      if (ia == nullptr || ib == nullptr) return true;  // query objects
      if (ia->body == ib->body) return false;
      if (!ia->isTrigger && !ia->hasSolid) return false;
      if (!ib->isTrigger && !ib->hasSolid) return false;
      // A body's type only changes with a trip out of the world and back, which filters again.
      return impl->bodies[ia->body]->type != PhysicsBodyType::Static ||
             impl->bodies[ib->body]->type != PhysicsBodyType::Static;
    }
  };

  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config, this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  BroadphaseFilter filter{this};

  std::vector<std::unique_ptr<Body>> bodies;  // stable addresses: Bullet holds pointers into them
  std::vector<uint32_t> freeBodies;
  std::vector<JointRecord> joints;
  std::vector<uint32_t> freeJoints;
  // A shape pair touching after a step; key = (smaller, larger) userData.
  struct Touch {
    std::pair<uint64_t, uint64_t> key;
    uint64_t shapeA = 0, shapeB = 0;
    uint32_t bodyA = kNone, bodyB = kNone;
    bool isTrigger = false;
    bool operator<(const Touch& o) const { return key < o.key; }
  };
  std::vector<Touch> touching;     // sorted by key
  std::vector<Touch> touchingNow;  // scratch of Step

  Impl() { broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter); }

  Body* Get(PhysicsBodyId id) {
    if (id.IsNull() || id.index >= bodies.size()) return nullptr;
    Body& b = *bodies[id.index];
    return (b.alive && b.generation == id.generation) ? &b : nullptr;
  }
  const Body* Get(PhysicsBodyId id) const { return const_cast<Impl*>(this)->Get(id); }
  Body& Must(PhysicsBodyId id) {
    Body* b = Get(id);
    if (b == nullptr) throw std::invalid_argument("PhysicsWorld: invalid or destroyed body");
    return *b;
  }
  const Body& Must(PhysicsBodyId id) const { return const_cast<Impl*>(this)->Must(id); }
  PhysicsBodyId IdOf(uint32_t index) const { return {index, bodies[index]->generation}; }

  static const ObjInfo* Info(const btCollisionObject* o) {
    return static_cast<const ObjInfo*>(o->getUserPointer());
  }

  bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
    const ObjInfo* ia = Info(a);
    const ObjInfo* ib = Info(b);
    if (ia == nullptr || ib == nullptr) return true;
    if (ia->body == ib->body) return false;
    if (!owner->GetIgnoreLayerCollision(ia->layer, ib->layer)) {
      const PhysicsBodyType ta = bodies[ia->body]->type;
      const PhysicsBodyType tb = bodies[ib->body]->type;
      if (ia->isTrigger || ib->isTrigger) {
        // A trigger reports only when one side is a body (kinematic or dynamic).
        return ta != PhysicsBodyType::Static || tb != PhysicsBodyType::Static;
      }
      // Solid pairs need a dynamic body to push.
      return ta == PhysicsBodyType::Dynamic || tb == PhysicsBodyType::Dynamic;
    }
    return false;
  }

  uint64_t ShapeOf(const btCollisionObject* o, int childIndex) const {
    const ObjInfo* info = Info(o);
    if (info == nullptr) return 0;
    if (info->isTrigger) return info->shape;
    const Body& b = *bodies[info->body];
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= b.solid.size()) {
      return b.solid.empty() ? 0 : b.solid.front().userData;
    }
    return b.solid[static_cast<size_t>(childIndex)].userData;
  }
  const PhysicsShapeDef* ShapeDefOf(const btCollisionObject* o, int childIndex) const {
    const ObjInfo* info = Info(o);
    if (info == nullptr) return nullptr;
    const Body& b = *bodies[info->body];
    if (info->isTrigger) {
      for (const TriggerObject& t : b.triggers) {
        if (t.object.get() == o) return &t.def;
      }
      return nullptr;
    }
    if (b.solid.empty()) return nullptr;
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= b.solid.size()) return &b.solid.front();
    return &b.solid[static_cast<size_t>(childIndex)];
  }

  void ForgetShapes(const std::vector<uint64_t>& shapes) {
    if (shapes.empty()) return;
    // A removed shape ends its contacts silently: there is nothing left to tell.
    touching.erase(
        std::remove_if(touching.begin(), touching.end(),
                       [&](const Touch& t) {
                         return std::find(shapes.begin(), shapes.end(), t.key.first) != shapes.end() ||
                                std::find(shapes.begin(), shapes.end(), t.key.second) != shapes.end();
                       }),
        touching.end());
  }

  void RemoveFromWorld(Body& b) {
    for (TriggerObject& t : b.triggers) world.removeCollisionObject(t.object.get());
    world.removeRigidBody(b.rb.get());
  }

  void AddToWorld(Body& b) {
    // Every object is in every group; PairAllowed and the broadphase filter decide.
    world.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (!b.useGravity || b.type != PhysicsBodyType::Dynamic) b.rb->setGravity(btVector3(0, 0, 0));
    for (TriggerObject& t : b.triggers) {
      world.addCollisionObject(t.object.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
    }
  }

  // Mass, inertia, flags and activation for the body's current type and shapes.
  void ApplyType(Body& b) {
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.type == PhysicsBodyType::Dynamic) {
      btVector3 inertia(0, 0, 0);
      if (!b.solid.empty()) {
        b.root->calculateLocalInertia(b.mass, inertia);
      } else {
        inertia = btVector3(1, 1, 1) * (b.mass / 6.0f);  // a unit cube's
      }
      rb.setMassProps(b.mass, inertia);
      rb.setCollisionFlags(flags);
      rb.forceActivationState(ACTIVE_TAG);
      rb.setDeactivationTime(0);
    } else {
      rb.setMassProps(0, btVector3(0, 0, 0));
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      rb.setCollisionFlags(flags |
                           (b.type == PhysicsBodyType::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                              : btCollisionObject::CF_KINEMATIC_OBJECT));
      rb.forceActivationState(b.type == PhysicsBodyType::Kinematic ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
    rb.updateInertiaTensor();
    if (b.useGravity && b.type == PhysicsBodyType::Dynamic) {
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(world.getGravity());
    } else {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(btVector3(0, 0, 0));
    }
  }

  void BuildShapes(Body& b, uint32_t index, const std::vector<PhysicsShapeDef>& shapes) {
    b.solid.clear();
    b.solidShapes.clear();
    b.triggers.clear();
    b.compound = std::make_unique<btCompoundShape>(true, 4);
    // Centre of mass: the volume-weighted mean of the solid shapes' centres.
    btVector3 sum(0, 0, 0);
    btScalar volume = 0;
    for (const PhysicsShapeDef& s : shapes) {
      if (s.isTrigger) continue;
      btScalar v = 4.18879f * s.radius * s.radius * s.radius + 1e-9f;  // sphere (4/3 pi r^3)
      if (s.type == PhysicsShapeDef::Type::Box) {
        v = 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z + 1e-9f;
      } else if (s.type == PhysicsShapeDef::Type::Capsule) {
        v += 3.14159265f * s.radius * s.radius * std::max(s.height - 2 * s.radius, 0.0f);
      }
      sum += ToBt(s.center) * v;
      volume += v;
    }
    b.com = volume > 0 ? sum / volume : btVector3(0, 0, 0);
    const btTransform toCom(btQuaternion::getIdentity(), -b.com);
    for (const PhysicsShapeDef& s : shapes) {
      if (s.isTrigger) {
        TriggerObject t;
        t.def = s;
        t.shape = MakeShape(s);
        t.object = std::make_unique<btCollisionObject>();
        t.object->setCollisionShape(t.shape.get());
        t.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        t.object->forceActivationState(DISABLE_DEACTIVATION);
        t.info = ObjInfo{index, true, s.userData, s.layer, false};
        b.triggers.push_back(std::move(t));
      } else {
        b.solid.push_back(s);
        b.solidShapes.push_back(MakeShape(s));
        b.compound->addChildShape(toCom * LocalTransform(s), b.solidShapes.back().get());
      }
    }
    b.root = b.compound.get();
    if (b.solid.size() == 1 && b.solid[0].rotation == Quaternion::identity()) {  // centred on the com
      b.root = b.solidShapes[0].get();
    }
    // The user pointers go in after the vector has stopped moving.
    for (TriggerObject& t : b.triggers) t.object->setUserPointer(&t.info);
    b.info = ObjInfo{index, false, 0, b.solid.empty() ? 0 : b.solid.front().layer, !b.solid.empty()};
  }

  // The owner's origin, from the Bullet body at the centre of mass, and back.
  static btTransform OriginPose(const Body& b) {
    const btTransform& w = b.rb->getWorldTransform();
    return btTransform(w.getBasis(), w.getOrigin() - w.getBasis() * b.com);
  }
  static btTransform BodyPose(const Body& b, const Vector3& position, const Quaternion& rotation) {
    const btTransform origin(ToBt(rotation.normalized()), ToBt(position));
    return btTransform(origin.getBasis(), origin.getOrigin() + origin.getBasis() * b.com);
  }

  void SyncTriggers(Body& b) {
    if (b.triggers.empty()) return;
    const btTransform pose = OriginPose(b);
    for (TriggerObject& t : b.triggers) t.object->setWorldTransform(pose * LocalTransform(t.def));
  }

  void DestroyJointRecord(uint32_t index) {
    JointRecord& j = joints[index];
    if (!j.alive) return;
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    for (uint32_t bodyIndex : {j.body, j.connected}) {
      if (bodyIndex == kNone) continue;
      auto& list = bodies[bodyIndex]->joints;
      list.erase(std::remove(list.begin(), list.end(), index), list.end());
    }
    j.alive = false;
    ++j.generation;
    if (j.generation == 0) j.generation = 1;
    freeJoints.push_back(index);
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  layerMatrix_.fill(0xffffffffu);
  impl_->world.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
  for (uint32_t i = 0; i < impl_->joints.size(); ++i) impl_->DestroyJointRecord(i);
  for (auto& b : impl_->bodies) {
    if (b->alive) impl_->RemoveFromWorld(*b);
  }
}

void PhysicsWorld::SetGravity(const Vector3& g) {
  Require(Finite(g), "gravity is not finite");
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));  // leaves bodies that opted out alone
  for (auto& b : impl_->bodies) {
    if (b->alive && b->type == PhysicsBodyType::Dynamic && b->useGravity) b->rb->activate(true);
  }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  Require(layerA >= 0 && layerA < kLayerCount && layerB >= 0 && layerB < kLayerCount,
          "layer out of range 0..31");
  const uint32_t bitA = 1u << layerA;
  const uint32_t bitB = 1u << layerB;
  if (ignore) {
    layerMatrix_[layerA] &= ~bitB;
    layerMatrix_[layerB] &= ~bitA;
  } else {
    layerMatrix_[layerA] |= bitB;
    layerMatrix_[layerB] |= bitA;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return true;
  return (layerMatrix_[layerA] & (1u << layerB)) == 0;
}

PhysicsBodyId PhysicsWorld::CreateBody(const PhysicsBodyDef& def) {
  Require(Finite(def.position), "body position is not finite");
  Require(Finite(def.rotation), "body rotation is not finite");
  Require(std::isfinite(def.mass) && def.mass > 0, "body mass must be finite and above 0");
  Require(std::isfinite(def.drag) && def.drag >= 0, "body drag must be finite and not negative");
  Require(std::isfinite(def.angularDrag) && def.angularDrag >= 0,
          "body angular drag must be finite and not negative");
  Require(Finite(def.linearFactor) && Finite(def.angularFactor), "body factors are not finite");
  for (const PhysicsShapeDef& s : def.shapes) CheckShape(s);

  Impl& im = *impl_;
  uint32_t index;
  if (!im.freeBodies.empty()) {
    index = im.freeBodies.back();
    im.freeBodies.pop_back();
  } else {
    index = static_cast<uint32_t>(im.bodies.size());
    im.bodies.push_back(std::make_unique<Body>());
  }
  Body& b = *im.bodies[index];
  b.alive = true;
  b.type = def.type;
  b.mass = def.mass;
  b.drag = def.drag;
  b.angularDrag = def.angularDrag;
  b.useGravity = def.useGravity;
  b.joints.clear();
  im.BuildShapes(b, index, def.shapes);

  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b.root);
  info.m_startWorldTransform = Impl::BodyPose(b, def.position, def.rotation);
  info.m_friction = 0.6f;
  info.m_restitution = 0.0f;
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setUserPointer(&b.info);
  b.rb->setDamping(BulletDamping(def.drag), BulletDamping(def.angularDrag));
  b.rb->setLinearFactor(ToBt(def.linearFactor));
  b.rb->setAngularFactor(ToBt(def.angularFactor));
  // The implicit gyroscopic term costs a tenth of the step and game bodies spin
  // too little for it to matter.
  b.rb->setFlags(b.rb->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  im.ApplyType(b);
  im.SyncTriggers(b);
  im.AddToWorld(b);
  im.ApplyType(b);  // addRigidBody resets gravity and activation
  return im.IdOf(index);
}

void PhysicsWorld::DestroyBody(PhysicsBodyId id) {
  Impl& im = *impl_;
  Body* b = im.Get(id);
  if (b == nullptr) return;
  while (!b->joints.empty()) im.DestroyJointRecord(b->joints.back());
  std::vector<uint64_t> shapes;
  for (const PhysicsShapeDef& s : b->solid) shapes.push_back(s.userData);
  for (const TriggerObject& t : b->triggers) shapes.push_back(t.def.userData);
  im.ForgetShapes(shapes);
  im.RemoveFromWorld(*b);
  b->triggers.clear();
  b->rb.reset();
  b->compound.reset();
  b->root = nullptr;
  b->solidShapes.clear();
  b->solid.clear();
  b->alive = false;
  ++b->generation;
  if (b->generation == 0) b->generation = 1;
  im.freeBodies.push_back(id.index);
}

bool PhysicsWorld::IsValid(PhysicsBodyId id) const { return impl_->Get(id) != nullptr; }

size_t PhysicsWorld::BodyCount() const { return impl_->bodies.size() - impl_->freeBodies.size(); }

void PhysicsWorld::SetShapes(PhysicsBodyId id, const std::vector<PhysicsShapeDef>& shapes) {
  for (const PhysicsShapeDef& s : shapes) CheckShape(s);
  Impl& im = *impl_;
  Body& b = im.Must(id);
  // Shapes that stay (resized, moved, turned into a trigger...) keep their
  // contacts, so a change does not report them as beginning again.
  std::vector<uint64_t> gone;
  auto kept = [&](uint64_t key) {
    return std::any_of(shapes.begin(), shapes.end(),
                       [&](const PhysicsShapeDef& s) { return s.userData == key; });
  };
  for (const PhysicsShapeDef& s : b.solid) {
    if (!kept(s.userData)) gone.push_back(s.userData);
  }
  for (const TriggerObject& t : b.triggers) {
    if (!kept(t.def.userData)) gone.push_back(t.def.userData);
  }
  im.ForgetShapes(gone);
  // Out of the world and back in, so that no pair keeps a stale algorithm.
  im.RemoveFromWorld(b);
  const btTransform origin = Impl::OriginPose(b);
  auto oldCompound = std::move(b.compound);
  auto oldShapes = std::move(b.solidShapes);
  im.BuildShapes(b, id.index, shapes);
  b.rb->setCollisionShape(b.root);
  // Same owner pose on the new centre of mass.
  const btTransform moved(origin.getBasis(), origin.getOrigin() + origin.getBasis() * b.com);
  b.rb->setWorldTransform(moved);
  b.rb->setInterpolationWorldTransform(moved);
  im.ApplyType(b);
  im.SyncTriggers(b);
  im.AddToWorld(b);
  im.ApplyType(b);
}

void PhysicsWorld::SetBodyType(PhysicsBodyId id, PhysicsBodyType type) {
  Impl& im = *impl_;
  Body& b = im.Must(id);
  if (b.type == type) return;
  im.RemoveFromWorld(b);
  b.type = type;
  if (type != PhysicsBodyType::Dynamic) {
    // A body that stops being simulated keeps its pose; the kinematic
    // velocity starts from rest.
    b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
  }
  im.ApplyType(b);
  im.AddToWorld(b);
  im.ApplyType(b);
}

PhysicsBodyType PhysicsWorld::BodyType(PhysicsBodyId id) const { return impl_->Must(id).type; }

void PhysicsWorld::SetMass(PhysicsBodyId id, float mass) {
  Require(std::isfinite(mass) && mass > 0, "body mass must be finite and above 0");
  Body& b = impl_->Must(id);
  b.mass = mass;
  impl_->ApplyType(b);
}

void PhysicsWorld::SetDamping(PhysicsBodyId id, float drag, float angularDrag) {
  Require(std::isfinite(drag) && drag >= 0 && std::isfinite(angularDrag) && angularDrag >= 0,
          "drag must be finite and not negative");
  Body& b = impl_->Must(id);
  b.drag = drag;
  b.angularDrag = angularDrag;
  b.rb->setDamping(BulletDamping(drag), BulletDamping(angularDrag));
}

void PhysicsWorld::SetUseGravity(PhysicsBodyId id, bool useGravity) {
  Body& b = impl_->Must(id);
  b.useGravity = useGravity;
  impl_->ApplyType(b);
}

void PhysicsWorld::SetFactors(PhysicsBodyId id, const Vector3& linearFactor, const Vector3& angularFactor) {
  Require(Finite(linearFactor) && Finite(angularFactor), "factors are not finite");
  Body& b = impl_->Must(id);
  b.rb->setLinearFactor(ToBt(linearFactor));
  b.rb->setAngularFactor(ToBt(angularFactor));
  b.rb->activate(true);
}

Vector3 PhysicsWorld::Position(PhysicsBodyId id) const {
  return FromBt(Impl::OriginPose(impl_->Must(id)).getOrigin());
}

Quaternion PhysicsWorld::Rotation(PhysicsBodyId id) const {
  return FromBt(impl_->Must(id).rb->getWorldTransform().getRotation());
}

void PhysicsWorld::SetPose(PhysicsBodyId id, const Vector3& position, const Quaternion& rotation) {
  Require(Finite(position) && Finite(rotation), "pose is not finite");
  Body& b = impl_->Must(id);
  const btTransform t = Impl::BodyPose(b, position, rotation);
  b.rb->setWorldTransform(t);
  b.rb->setInterpolationWorldTransform(t);
  b.rb->setCenterOfMassTransform(t);
  if (b.type == PhysicsBodyType::Static) {
    impl_->world.updateSingleAabb(b.rb.get());
  } else if (b.type == PhysicsBodyType::Dynamic) {
    b.rb->activate(true);
  }
  impl_->SyncTriggers(b);
}

void PhysicsWorld::SetKinematicTarget(PhysicsBodyId id, const Vector3& position, const Quaternion& rotation) {
  Require(Finite(position) && Finite(rotation), "kinematic target is not finite");
  Body& b = impl_->Must(id);
  if (b.type != PhysicsBodyType::Kinematic) {
    SetPose(id, position, rotation);
    return;
  }
  // Bullet derives the kinematic velocity from the last step's pose to this one.
  b.rb->setWorldTransform(Impl::BodyPose(b, position, rotation));
  impl_->SyncTriggers(b);
}

Vector3 PhysicsWorld::Velocity(PhysicsBodyId id) const {
  return FromBt(impl_->Must(id).rb->getLinearVelocity());
}

Vector3 PhysicsWorld::AngularVelocity(PhysicsBodyId id) const {
  return FromBt(impl_->Must(id).rb->getAngularVelocity());
}

void PhysicsWorld::SetVelocity(PhysicsBodyId id, const Vector3& v) {
  Require(Finite(v), "velocity is not finite");
  Body& b = impl_->Must(id);
  if (b.type != PhysicsBodyType::Dynamic) return;
  b.rb->setLinearVelocity(ToBt(v));
  b.rb->activate(true);
}

void PhysicsWorld::SetAngularVelocity(PhysicsBodyId id, const Vector3& w) {
  Require(Finite(w), "angular velocity is not finite");
  Body& b = impl_->Must(id);
  if (b.type != PhysicsBodyType::Dynamic) return;
  b.rb->setAngularVelocity(ToBt(w));
  b.rb->activate(true);
}

void PhysicsWorld::AddForce(PhysicsBodyId id, const Vector3& force, PhysicsForceMode mode) {
  Require(Finite(force), "force is not finite");
  Body& b = impl_->Must(id);
  if (b.type != PhysicsBodyType::Dynamic) return;
  btRigidBody& rb = *b.rb;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case PhysicsForceMode::Force:
      rb.applyCentralForce(f);
      break;
    case PhysicsForceMode::Acceleration:
      rb.applyCentralForce(f * b.mass);
      break;
    case PhysicsForceMode::Impulse:
      rb.applyCentralImpulse(f);
      break;
    case PhysicsForceMode::VelocityChange:
      rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
      break;
  }
  rb.activate(true);
}

void PhysicsWorld::AddTorque(PhysicsBodyId id, const Vector3& torque, PhysicsForceMode mode) {
  Require(Finite(torque), "torque is not finite");
  Body& b = impl_->Must(id);
  if (b.type != PhysicsBodyType::Dynamic) return;
  btRigidBody& rb = *b.rb;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case PhysicsForceMode::Force:
      rb.applyTorque(t);
      break;
    case PhysicsForceMode::Acceleration:
      rb.applyTorque(rb.getInvInertiaTensorWorld().inverse() * t);
      break;
    case PhysicsForceMode::Impulse:
      rb.applyTorqueImpulse(t);
      break;
    case PhysicsForceMode::VelocityChange:
      rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
      break;
  }
  rb.activate(true);
}

void PhysicsWorld::WakeUp(PhysicsBodyId id) {
  Body& b = impl_->Must(id);
  if (b.type == PhysicsBodyType::Dynamic) b.rb->activate(true);
}

bool PhysicsWorld::IsSleeping(PhysicsBodyId id) const {
  const Body& b = impl_->Must(id);
  return b.type == PhysicsBodyType::Dynamic && !b.rb->isActive();
}

PhysicsJointId PhysicsWorld::CreateJoint(const PhysicsJointDef& def) {
  Impl& im = *impl_;
  Body& a = im.Must(def.body);
  Body* c = nullptr;
  if (!def.connectedBody.IsNull()) {
    c = &im.Must(def.connectedBody);
    Require(c != &a, "a joint cannot connect a body to itself");
  }
  Require(Finite(def.anchor) && Finite(def.connectedAnchor) && Finite(def.axis) && Finite(def.swingAxis) &&
              Finite(def.restRotation),
          "joint anchors or axes are not finite");
  for (float limit : {def.lowTwistLimit, def.highTwistLimit, def.swing1Limit, def.swing2Limit}) {
    Require(std::isfinite(limit), "joint limit is not finite");
  }

  // Frame A: twist along x, first swing about y, on the body's own anchor.
  btVector3 x = ToBt(def.axis);
  if (x.length2() < 1e-12) x = btVector3(1, 0, 0);
  x.normalize();
  btVector3 y = ToBt(def.swingAxis);
  y -= x * x.dot(y);
  if (y.length2() < 1e-12) {
    btVector3 unused;
    btPlaneSpace1(x, y, unused);
  }
  y.normalize();
  const btVector3 z = x.cross(y);
  btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  // The twist range may be lopsided while Bullet's is symmetric: the frame on
  // the other side is turned by the range's middle, so that a twist of body A
  // by t from the rest pose reads t - middle, limited to +-half the range.
  const float low = std::min(def.lowTwistLimit, def.highTwistLimit);
  const float high = std::max(def.lowTwistLimit, def.highTwistLimit);
  const btScalar mid = btRadians((low + high) * 0.5f);
  const btScalar twistSpan = btRadians(std::clamp((high - low) * 0.5f, 0.0f, 180.0f));
  const btTransform frameA(basis, ToBt(def.anchor) - a.com);
  const btMatrix3x3 middle(btQuaternion(btVector3(1, 0, 0), mid));

  btTransform frameB;
  btRigidBody* rbB = &btTypedConstraint::getFixedBody();
  if (c != nullptr) {
    // At rest the world frames agree: rotA * basis == rotB * basisB, with rest == rotA^-1 * rotB.
    frameB = btTransform(btMatrix3x3(ToBt(def.restRotation.normalized()).inverse()) * basis * middle,
                         ToBt(def.connectedAnchor) - c->com);
    rbB = c->rb.get();
  } else {
    frameB = btTransform(a.rb->getWorldTransform().getBasis() * basis * middle, ToBt(def.connectedAnchor));
  }
  auto cone = std::make_unique<btConeTwistConstraint>(*a.rb, *rbB, frameA, frameB);
  cone->setLimit(btRadians(std::clamp(def.swing1Limit, 0.0f, 177.0f)),
                 btRadians(std::clamp(def.swing2Limit, 0.0f, 177.0f)), twistSpan);
  // Long chains (ropes) converge slowly: joints get more solver passes than
  // contacts, and close most of their gap in each step.
  cone->setOverrideNumSolverIterations(kJointIterations);
  for (int axis = 0; axis < 3; ++axis) cone->setParam(BT_CONSTRAINT_ERP, kJointErp, axis);

  uint32_t index;
  if (!im.freeJoints.empty()) {
    index = im.freeJoints.back();
    im.freeJoints.pop_back();
  } else {
    index = static_cast<uint32_t>(im.joints.size());
    im.joints.emplace_back();
  }
  JointRecord& j = im.joints[index];
  j.alive = true;
  j.body = def.body.index;
  j.connected = c != nullptr ? def.connectedBody.index : kNone;
  j.constraint = std::move(cone);
  im.world.addConstraint(j.constraint.get(), !def.enableCollision);
  a.joints.push_back(index);
  if (c != nullptr) c->joints.push_back(index);
  a.rb->activate(true);
  if (c != nullptr && c->type == PhysicsBodyType::Dynamic) c->rb->activate(true);
  return {index, j.generation};
}

void PhysicsWorld::DestroyJoint(PhysicsJointId id) {
  if (!IsValid(id)) return;
  Impl& im = *impl_;
  const JointRecord& j = im.joints[id.index];
  for (uint32_t bodyIndex : {j.body, j.connected}) {
    if (bodyIndex != kNone && im.bodies[bodyIndex]->type == PhysicsBodyType::Dynamic) {
      im.bodies[bodyIndex]->rb->activate(true);
    }
  }
  im.DestroyJointRecord(id.index);
}

bool PhysicsWorld::IsValid(PhysicsJointId id) const {
  return !id.IsNull() && id.index < impl_->joints.size() && impl_->joints[id.index].alive &&
         impl_->joints[id.index].generation == id.generation;
}

void PhysicsWorld::Step(float dt) {
  Require(std::isfinite(dt) && dt >= 0, "step length must be finite and not negative");
  Impl& im = *impl_;
  events_.clear();
  for (auto& b : im.bodies) {
    if (!b->alive) continue;
    b->velocityBeforeStep = b->rb->getLinearVelocity();
    im.SyncTriggers(*b);
  }
  if (dt > 0) im.world.stepSimulation(dt, 0);  // exactly one step of dt
  // Triggers follow their bodies at once, so that casts after the step see them there.
  for (auto& b : im.bodies) {
    if (b->alive && b->type != PhysicsBodyType::Static) im.SyncTriggers(*b);
  }

  // Contact begins: shape pairs touching now that did not touch after the last step.
  std::vector<Impl::Touch>& now = im.touchingNow;
  now.clear();
  // Pairs that began, with their index in events_ (a pair may span manifolds).
  std::vector<std::pair<std::pair<uint64_t, uint64_t>, size_t>> fresh;
  const int manifolds = im.dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* man = im.dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* a = man->getBody0();
    const btCollisionObject* b = man->getBody1();
    if (!im.PairAllowed(a, b)) continue;
    const ObjInfo* ia = Impl::Info(a);
    const ObjInfo* ib = Impl::Info(b);
    if (ia == nullptr || ib == nullptr) continue;
    const bool trigger = ia->isTrigger || ib->isTrigger;
    std::pair<uint64_t, uint64_t> lastKey{0, 0};
    bool lastWasOld = false;
    for (int p = 0; p < man->getNumContacts(); ++p) {
      const btManifoldPoint& pt = man->getContactPoint(p);
      if (pt.getDistance() >= kContactOffset) continue;
      const uint64_t sa = im.ShapeOf(a, pt.m_index0);
      const uint64_t sb = im.ShapeOf(b, pt.m_index1);
      if (sa == 0 || sb == 0) continue;
      const std::pair<uint64_t, uint64_t> key = std::minmax(sa, sb);
      // The points of one manifold mostly name the same pair: look it up once.
      if (key != lastKey) {
        lastKey = key;
        now.push_back({key, sa, sb, ia->body, ib->body, trigger});
        lastWasOld = std::binary_search(im.touching.begin(), im.touching.end(), now.back());
      }
      if (lastWasOld) continue;
      auto it = std::find_if(fresh.begin(), fresh.end(), [&](const auto& f) { return f.first == key; });
      if (it == fresh.end()) {
        fresh.emplace_back(key, events_.size());
        it = fresh.end() - 1;
        PhysicsContactEvent e;
        e.shapeA = sa;
        e.shapeB = sb;
        e.bodyA = im.IdOf(ia->body);
        e.bodyB = im.IdOf(ib->body);
        e.isTrigger = trigger;
        e.relativeVelocity =
            FromBt(im.bodies[ia->body]->velocityBeforeStep - im.bodies[ib->body]->velocityBeforeStep);
        events_.push_back(std::move(e));
      }
      PhysicsContactEvent& e = events_[it->second];
      if (!trigger) {
        const bool same = e.shapeA == sa;  // one pair may come from manifolds in either order
        const Vector3 n = FromBt(pt.m_normalWorldOnB);
        e.points.push_back({FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5),
                            same ? n : -n, static_cast<float>(pt.getDistance())});
      }
    }
  }
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end(),
                        [](const Impl::Touch& x, const Impl::Touch& y) { return x.key == y.key; }),
            now.end());
  // Contact ends: pairs touching after the last step and not after this one.
  for (const Impl::Touch& t : im.touching) {
    if (std::binary_search(now.begin(), now.end(), t)) continue;
    PhysicsContactEvent e;
    e.began = false;
    e.shapeA = t.shapeA;
    e.shapeB = t.shapeB;
    e.bodyA = im.IdOf(t.bodyA);
    e.bodyB = im.IdOf(t.bodyB);
    e.isTrigger = t.isTrigger;
    events_.push_back(std::move(e));
  }
  std::swap(im.touching, now);
}

namespace {

struct RawHit {
  PhysicsHit hit;
  const btCollisionObject* object = nullptr;
};

bool LayerIn(uint32_t mask, int32_t layer) { return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0; }

void SortAndDedupe(std::vector<PhysicsHit>& hits) {
  // One hit per shape: the nearest.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const PhysicsHit& a, const PhysicsHit& b) { return a.distance < b.distance; });
  std::set<uint64_t> seen;
  hits.erase(std::remove_if(hits.begin(), hits.end(),
                            [&](const PhysicsHit& h) { return !seen.insert(h.shape).second; }),
             hits.end());
}

}  // namespace

std::vector<PhysicsHit> PhysicsWorld::SphereCastAll(const Vector3& origin, float radius,
                                                    const Vector3& direction, float maxDistance,
                                                    uint32_t layerMask, bool hitTriggers) const {
  std::vector<PhysicsHit> hits;
  if (!Finite(origin) || !Finite(direction) || !std::isfinite(radius) || radius < 0 ||
      std::isnan(maxDistance) || maxDistance < 0) {
    return hits;
  }
  const Vector3 dir = Vector3::Normalize(direction);
  if (dir == Vector3::zero()) return hits;
  const float reach = std::min(maxDistance, kMaxCastDistance);
  const Impl& im = *impl_;
  btSphereShape sphere(std::max(radius, 0.0005f));

  auto accept = [&](const btCollisionObject* o, int child, const ObjInfo*& info,
                    const PhysicsShapeDef*& def) {
    info = Impl::Info(o);
    if (info == nullptr) return false;
    if (info->isTrigger && !hitTriggers) return false;
    def = im.ShapeDefOf(o, child);
    return def != nullptr && LayerIn(layerMask, def->layer);
  };

  // Shapes the sphere already overlaps where it starts.
  struct Overlap : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    std::vector<std::pair<const btCollisionObject*, int>> found;
    std::vector<btVector3> points;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      if (cp.getDistance() > 0) return 0;
      const bool selfIs0 = w0->getCollisionObject() == self;
      found.emplace_back(selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject(), selfIs0 ? i1 : i0);
      points.push_back(selfIs0 ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
      return 0;
    }
  } overlap;
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(origin)));
  overlap.self = &probe;
  auto& world = const_cast<btDiscreteDynamicsWorld&>(im.world);
  world.contactTest(&probe, overlap);
  std::set<uint64_t> atStart;
  for (size_t k = 0; k < overlap.found.size(); ++k) {
    const ObjInfo* info = nullptr;
    const PhysicsShapeDef* def = nullptr;
    if (!accept(overlap.found[k].first, overlap.found[k].second, info, def)) continue;
    if (!atStart.insert(def->userData).second) continue;
    hits.push_back({def->userData, im.IdOf(info->body), FromBt(overlap.points[k]), -dir, 0.0f});
  }

  if (reach > 0) {
    struct Sweep : btCollisionWorld::ConvexResultCallback {
      std::vector<RawHit> raw;
      btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        RawHit h;
        h.object = r.m_hitCollisionObject;
        h.hit.shape =
            static_cast<uint64_t>(r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1);
        h.hit.point = FromBt(r.m_hitPointLocal);
        h.hit.normal = FromBt(normalInWorldSpace ? r.m_hitNormalLocal
                                                 : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                       r.m_hitNormalLocal);
        h.hit.distance = static_cast<float>(r.m_hitFraction);
        raw.push_back(h);
        // Keep the reach: every shape along the whole sweep is wanted, not the closest only.
        return m_closestHitFraction;
      }
    } sweep;
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * reach));
    world.convexSweepTest(&sphere, from, to, sweep, 0);
    for (RawHit& r : sweep.raw) {
      const ObjInfo* info = nullptr;
      const PhysicsShapeDef* def = nullptr;
      if (!accept(r.object, static_cast<int>(static_cast<int64_t>(r.hit.shape)), info, def)) continue;
      if (atStart.count(def->userData) != 0) continue;
      PhysicsHit h = r.hit;
      h.shape = def->userData;
      h.body = im.IdOf(info->body);
      h.distance *= reach;
      h.normal = Vector3::Normalize(h.normal);
      if (Vector3::Dot(h.normal, dir) > 0) h.normal = -h.normal;  // face the incoming sphere
      hits.push_back(h);
    }
  }
  SortAndDedupe(hits);
  return hits;
}

std::vector<PhysicsHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, uint32_t layerMask,
                                                 bool hitTriggers) const {
  std::vector<PhysicsHit> hits;
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance <= 0) return hits;
  const Vector3 dir = Vector3::Normalize(direction);
  if (dir == Vector3::zero()) return hits;
  const float reach = std::min(maxDistance, kMaxCastDistance);
  const Impl& im = *impl_;

  struct Collect : btCollisionWorld::RayResultCallback {
    const Impl* im = nullptr;
    uint32_t mask = 0;
    bool triggers = true;
    Vector3 from, dir;
    float reach = 0;
    std::vector<PhysicsHit>* out = nullptr;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const ObjInfo* info = Impl::Info(r.m_collisionObject);
      if (info == nullptr || (info->isTrigger && !triggers)) return m_closestHitFraction;
      const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
      const PhysicsShapeDef* def = im->ShapeDefOf(r.m_collisionObject, child);
      if (def == nullptr || !LayerIn(mask, def->layer)) return m_closestHitFraction;
      const btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      const float d = static_cast<float>(r.m_hitFraction) * reach;
      out->push_back({def->userData, im->IdOf(info->body), from + dir * d, Vector3::Normalize(FromBt(n)), d});
      return m_closestHitFraction;
    }
  } collect;
  collect.im = &im;
  collect.mask = layerMask;
  collect.triggers = hitTriggers;
  collect.from = origin;
  collect.dir = dir;
  collect.reach = reach;
  collect.out = &hits;
  const_cast<btDiscreteDynamicsWorld&>(im.world).rayTest(ToBt(origin), ToBt(origin + dir * reach), collect);
  SortAndDedupe(hits);
  return hits;
}

std::optional<PhysicsHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, uint32_t layerMask,
                                                bool hitTriggers) const {
  std::vector<PhysicsHit> hits = RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}
