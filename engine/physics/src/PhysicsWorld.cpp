#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "PhysicsWorldImpl.h"
#include "engine/Assert.h"
#include "engine/FileIO.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

// How our model maps onto Bullet:
// - A collider without a body on its object is a btCollisionObject of its own (static; a
//   trigger gets no contact response). Solid colliders on a body's object form that body's
//   shape: a lone collider's own shape, the Bullet body then standing at the collider's centre
//   (so a character's raised capsule turns about its middle and needs no compound); several
//   make a compound about the object's origin.
//   Triggers on a body's object, and colliders on its descendants, keep their own object and
//   follow the transform; they count as belonging to that body for the pair filter.
// - Every object carries a Proxy as its user pointer. Our own broadphase filter (PairFilter)
//   decides which pairs exist: the layer matrix, at least one side with a body, solids only
//   when a side is dynamic, never two parts of one body. Bullet's group bits are all set.
// - Shapes are made once per collider slot and resized in place (local scaling, radius), so
//   scale tweens cost no allocation.
// - Pairs with a trigger never reach Bullet's narrow phase: our near callback tests the real
//   shapes for overlap (GJK without EPA, no contact points) and records the collider pairs;
//   two sleeping objects keep last step's answer. Solid pairs are read from the dispatcher's
//   manifolds after the step: a pair touches within kContactOffset, and keeps touching while
//   its manifold has points, so resting contacts do not flicker. The sorted pair list of this step
//   is merged with the last step's to make enter / stay / exit; pairs are keyed by collider slot
//   and generation, so a collider that left the simulation (its slot freed) simply drops out
//   without an exit.
// - Notifications are collected first and dispatched after Bullet is done; every call re-checks
//   that the receiver is still in the simulation and the other collider still exists.
// - Static objects sleep in Bullet (we update their bounding boxes when they move), so pairs
//   of them with sleeping bodies are not tested again; a static trigger is awake in the steps
//   it moves (and its first). Kinematic bodies and characters never sleep.

namespace engine {

using namespace physics_detail;

namespace {

constexpr float kContactOffset = 0.01f;  // world units
constexpr float kMinDimension = 1e-4f;   // world units: no shape is thinner
constexpr float kBoxMargin = 0.04f;      // world units, Bullet's default
constexpr float kSleepLinear = 0.2f;     // world units per second
constexpr float kSleepAngular = 0.25f;   // radians per second

btTransform MakeTransform(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// Where the Bullet body of an object at (p, q) stands.
btTransform BodyTransform(const BodyRec& b, const Vec3& p, const Quat& q) {
  return MakeTransform(p + q * b.shapeOffset, q);
}

float MinComponent(const Vec3& v) { return std::min(v.x, std::min(v.y, v.z)); }

// What the step asks of every pair, copied beside the Bullet object's user pointer so that it
// is read without reaching the Proxy: the sole collider slot (user index) and the flags (user
// index 2). Bullet's -1 there means "not told": ask the Proxy.
constexpr int kFlagTrigger = 1;
constexpr int kFlagDynamicBody = 2;

void Publish(btCollisionObject& o, const Proxy& p) {
  o.setUserIndex(p.sole);
  o.setUserIndex2((p.trigger ? kFlagTrigger : 0) |
                  (p.kind == Proxy::kBody && p.dynamic ? kFlagDynamicBody : 0));
}

}  // namespace

// ---------------------------------------------------------------- filter

bool PairFilter::Meet(const Proxy& a, const Proxy& b) const {
  if (a.empty || b.empty) return false;
  if (a.ownerBody < 0 && b.ownerBody < 0) return false;  // neither can move by simulation
  if (a.ownerBody >= 0 && a.ownerBody == b.ownerBody) return false;  // parts of one body
  if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
  return layers_.Collide(a.layer, b.layer);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  const auto* a = static_cast<const Proxy*>(o0->getUserPointer());
  const auto* b = static_cast<const Proxy*>(o1->getUserPointer());
  return a && b && Meet(*a, *b);
}

// ---------------------------------------------------------------- pair cache

PartnerList* PairCache::PartnersOf(const btBroadphaseProxy* p) {
  const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
  const auto* proxy = o ? static_cast<const Proxy*>(o->getUserPointer()) : nullptr;
  if (!proxy || proxy->slot < 0) return nullptr;
  auto& lists = partners_[proxy->kind == Proxy::kBody ? 1 : 0];
  const auto slot = static_cast<size_t>(proxy->slot);
  if (slot >= lists.size()) lists.resize(slot + 1);
  return &lists[slot];
}

void PairCache::Forget(const btBroadphaseProxy* p, const btBroadphaseProxy* partner) {
  PartnerList* list = PartnersOf(p);
  if (!list) return;
  const auto it = std::find(list->begin(), list->end(), partner);
  if (it == list->end()) return;
  *it = list->back();
  list->pop_back();
}

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
  if (pair && getNumOverlappingPairs() > before) {  // a new pair (an old one is only found)
    if (auto* list = PartnersOf(p0)) list->push_back(p1);
    if (auto* list = PartnersOf(p1)) list->push_back(p0);
  }
  return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                       btDispatcher* dispatcher) {
  if (!findPair(p0, p1)) return nullptr;
  Forget(p0, p1);
  Forget(p1, p0);
  return btHashedOverlappingPairCache::removeOverlappingPair(p0, p1, dispatcher);
}

void PairCache::FindPositions(btBroadphaseProxy* proxy, const PartnerList& partners) {
  positions_.clear();
  for (btBroadphaseProxy* other : partners)
    if (const btBroadphasePair* pair = findPair(proxy, other))
      positions_.push_back(static_cast<int>(pair - getOverlappingPairArrayPtr()));
  std::sort(positions_.begin(), positions_.end());
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  const PartnerList* list = PartnersOf(proxy);
  if (!list) {
    btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
    return;
  }
  FindPositions(proxy, *list);
  for (int i : positions_) cleanOverlappingPair(getOverlappingPairArray()[i], dispatcher);
}

// Bullet's walk goes through the pair array front to back; each removal moves the last pair into
// the hole, where the walk looks again. Removing the lowest position first, and following a
// moved pair to its new place, removes the same pairs in the same order.
void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                      btDispatcher* dispatcher) {
  const PartnerList* list = PartnersOf(proxy);
  if (!list) {
    btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
    return;
  }
  FindPositions(proxy, *list);
  size_t next = 0;
  while (next < positions_.size()) {
    const int at = positions_[next++];
    const int last = getNumOverlappingPairs() - 1;
    const btBroadphasePair& pair = getOverlappingPairArray()[at];
    removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    if (last == at) continue;
    // The last pair now stands at `at`: if it is one of ours, it is the next to go.
    const auto moved =
        std::find(positions_.begin() + static_cast<std::ptrdiff_t>(next), positions_.end(), last);
    if (moved == positions_.end()) continue;
    positions_.erase(moved);
    positions_.insert(positions_.begin() + static_cast<std::ptrdiff_t>(next), at);
  }
}

// ---------------------------------------------------------------- trigger pairs

Dispatcher::Dispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& i)
    : btCollisionDispatcher(config), impl(i) {
  setNearCallback(&Dispatcher::NearCallback);
}

void Dispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                              const btDispatcherInfo& info) {
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const int f0 = o0->getUserIndex2(), f1 = o1->getUserIndex2();
  bool trigger;
  if (f0 >= 0 && f1 >= 0) {
    trigger = ((f0 | f1) & kFlagTrigger) != 0;
  } else {
    const auto* p0 = static_cast<const Proxy*>(o0->getUserPointer());
    const auto* p1 = static_cast<const Proxy*>(o1->getUserPointer());
    trigger = p0 && p1 && (p0->trigger || p1->trigger);
  }
  if (trigger) {
    static_cast<Dispatcher&>(d).impl.TestTriggerPair(pair, o0, o1);
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

namespace {

// One convex piece of a Bullet object: the collider slot, its shape and world transform.
struct Part {
  int32_t slot;
  const btConvexShape* shape;
  btTransform transform;
};

// What a trigger pair of two single shapes found at its last test (kept on Bullet's pair).
constexpr int kPairUntested = 0, kPairApart = 1, kPairTouching = 2;

// Whether two convex shapes overlap: GJK on the shapes without their margins, then the
// margins (a sphere's or capsule's whole radius, a box's rounding) decide.
bool Overlap(const Part& a, const Part& b) {
  btGjkEpaSolver2::sResults res;
  const btVector3 guess = b.transform.getOrigin() - a.transform.getOrigin();
  if (btGjkEpaSolver2::Distance(a.shape, a.transform, b.shape, b.transform, guess, res))
    return res.distance < a.shape->getMargin() + b.shape->getMargin();
  return true;  // the cores meet (or they touch so closely that GJK gives up)
}

}  // namespace

// Records every overlapping collider pair of two Bullet objects, one of them a trigger. Two
// sleeping objects have not moved: their pairs keep last step's answer. For two single shapes
// that answer is kept on the broadphase pair itself (its spare word, which Bullet zeroes when
// the pair appears and carries along when the pair moves in the cache): the pair of objects is
// the pair of colliders while it lasts, and every pair is tested at every step.
void PhysicsWorld::Impl::TestTriggerPair(btBroadphasePair& pair, const btCollisionObject* o0,
                                         const btCollisionObject* o1) {
  const auto* p0 = static_cast<const Proxy*>(o0->getUserPointer());
  const auto* p1 = static_cast<const Proxy*>(o1->getUserPointer());
  // The convex pieces of an object: a collider's own shape, or each collider of a body.
  auto count = [&](const Proxy* p) -> size_t {
    return p->kind == Proxy::kCollider ? 1 : bodies[static_cast<size_t>(p->slot)]->children.size();
  };
  auto part = [&](const btCollisionObject* o, const Proxy* p, size_t i) -> Part {
    if (p->kind == Proxy::kCollider)
      return {p->slot, colliders[static_cast<size_t>(p->slot)]->shape, o->getWorldTransform()};
    const BodyRec& b = *bodies[static_cast<size_t>(p->slot)];
    const int32_t slot = b.children[i];
    return {slot, colliders[static_cast<size_t>(slot)]->shape,
            b.usesCompound
                ? o->getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i))
                : o->getWorldTransform()};
  };
  auto slotOf = [&](const Proxy* p, size_t i) -> int32_t {
    return p->kind == Proxy::kCollider ? p->slot
                                       : bodies[static_cast<size_t>(p->slot)]->children[i];
  };
  const bool asleep = !o0->isActive() && !o1->isActive();
  const int32_t sole0 = o0->getUserIndex(), sole1 = o1->getUserIndex();
  if (sole0 >= 0 && sole1 >= 0) {  // the usual case: one shape on each side
    const auto s0 = static_cast<uint32_t>(sole0), s1 = static_cast<uint32_t>(sole1);
    const uint32_t a = std::min(s0, s1), b = std::max(s0, s1);
    const PairKey k = PairKey::Make(a, b, slotStates[a].gen, slotStates[b].gen, true);
    bool touching;
    if (!asleep)
      touching = Overlap({sole0, colliders[s0]->shape, o0->getWorldTransform()},
                         {sole1, colliders[s1]->shape, o1->getWorldTransform()});
    else if (pair.m_internalTmpValue != kPairUntested)
      touching = pair.m_internalTmpValue == kPairTouching;
    else
      touching = std::binary_search(previous.begin(), previous.end(), k);
    pair.m_internalTmpValue = touching ? kPairTouching : kPairApart;
    if (touching) triggerTouches.push_back(k);
    return;
  }
  const size_t n0 = count(p0), n1 = count(p1);
  for (size_t i = 0; i < n0; ++i) {
    for (size_t j = 0; j < n1; ++j) {
      const auto s0 = static_cast<uint32_t>(slotOf(p0, i));
      const auto s1 = static_cast<uint32_t>(slotOf(p1, j));
      const uint32_t a = std::min(s0, s1), b = std::max(s0, s1);
      const PairKey k = PairKey::Make(a, b, slotStates[a].gen, slotStates[b].gen, true);
      const bool touching = asleep ? std::binary_search(previous.begin(), previous.end(), k)
                                   : Overlap(part(o0, p0, i), part(o1, p1, j));
      if (touching) triggerTouches.push_back(k);
    }
  }
}

// ---------------------------------------------------------------- set-up

PhysicsWorld::Impl::Impl(PhysicsWorld& o, World& w) : owner(o), world(w), filter(o.layers_) {
  config = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<Dispatcher>(config.get(), *this);
  pairCache = std::make_unique<PairCache>();
  broadphase = std::make_unique<btDbvtBroadphase>(pairCache.get());
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                       solver.get(), config.get());
  dynamics->setGravity(ToBt(o.gravity_));
  dynamics->setForceUpdateAllAabbs(false);
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  colliders.reserve(256);
  bodies.reserve(128);
  touches.reserve(256);
  triggerTouches.reserve(256);
  triggerFound.reserve(256);
  triggerSorted.reserve(256);
  solidBefore.reserve(256);
  previous.reserve(256);
  current.reserve(256);
  events.reserve(64);
  contactData.reserve(16);
  slotStates.reserve(256);
  scratchColliders.reserve(16);
  awakeTriggers.reserve(64);
  awakeScratch.reserve(64);
  writeOrder.reserve(128);
}

PhysicsWorld::Impl::~Impl() {
  // Components outlive us only when the world tears systems down first; let them go quietly.
  for (auto& j : joints) {
    DropConstraint(*j);
    if (j->joint) {
      j->joint->physics_ = nullptr;
      j->joint->slot_ = -1;
    }
  }
  for (auto& r : colliders) {
    if (r->collider) {
      r->collider->physics_ = nullptr;
      r->collider->slot_ = -1;
    }
    if (r->inWorld) dynamics->removeCollisionObject(r->object.get());
  }
  for (auto& b : bodies) {
    if (b->rb) {
      b->rb->physics_ = nullptr;
      b->rb->slot_ = -1;
    }
    if (b->inWorld) dynamics->removeRigidBody(b->body.get());
    if (b->compound)
      while (b->compound->getNumChildShapes() > 0)
        b->compound->removeChildShapeByIndex(b->compound->getNumChildShapes() - 1);
  }
}

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), impl_(std::make_unique<Impl>(*this, world)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(World& world) {
  if (PhysicsWorld* p = world.GetSystem<PhysicsWorld>()) return *p;
  return world.AddSystem(std::make_unique<PhysicsWorld>(world));
}

Status PhysicsWorld::LoadSettings(const std::filesystem::path& path) {
  const Result<std::string> text = ReadTextFile(path);
  if (!text) return Fail(text.error());
  if (Status parsed = layers_.Parse(*text, path.filename().string()); !parsed) return parsed;
  impl_->RefilterAll();
  return Ok();
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  layers_.SetCollide(a, b, collide);
  impl_->RefilterAll();
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  gravity_ = gravity;
  impl_->dynamics->setGravity(ToBt(gravity));
  // Bullet only tells awake bodies; sleeping ones learn it too.
  for (auto& b : impl_->bodies)
    if (b->rb && b->proxy.dynamic && b->rb->UseGravity()) b->body->setGravity(ToBt(gravity));
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit* hit, bool hitTriggers) {
  const float len = glm::length(direction);
  if (!(len > 0.f) || !(maxDistance > 0.f)) return false;
  const Vec3 to = origin + direction * (maxDistance / len);
  return impl_->Raycast(origin, to, layerMask, hit, hitTriggers);
}

bool PhysicsWorld::Linecast(const Vec3& from, const Vec3& to, uint32_t layerMask, RaycastHit* hit,
                            bool hitTriggers) {
  if (from == to) return false;
  return impl_->Raycast(from, to, layerMask, hit, hitTriggers);
}

void PhysicsWorld::SyncTransforms() {
  impl_->PushTransforms();
  impl_->dynamics->updateAabbs();
}

void PhysicsWorld::GetColliders(std::vector<Collider*>& out) const {
  for (const auto& r : impl_->colliders)
    if (r->collider) out.push_back(r->collider);
}

size_t PhysicsWorld::ColliderCount() const { return impl_->colliderCount; }
size_t PhysicsWorld::BodyCount() const { return impl_->bodyCount; }
size_t PhysicsWorld::SyncedLastStep() const { return impl_->synced; }
size_t PhysicsWorld::ContactPairsLastStep() const { return impl_->contactPairs; }
size_t PhysicsWorld::TriggerOverlapsLastStep() const { return impl_->triggerOverlaps; }

void PhysicsWorld::OnFixedStep(float seconds) { impl_->Step(seconds); }

// ---------------------------------------------------------------- slots and shapes

int32_t PhysicsWorld::Impl::NewColliderSlot() {
  if (!freeColliders.empty()) {
    const int32_t s = freeColliders.back();
    freeColliders.pop_back();
    return s;
  }
  colliders.push_back(std::make_unique<ColliderRec>());
  slotStates.emplace_back();
  return static_cast<int32_t>(colliders.size() - 1);
}

int32_t PhysicsWorld::Impl::NewBodySlot() {
  if (!freeBodies.empty()) {
    const int32_t s = freeBodies.back();
    freeBodies.pop_back();
    return s;
  }
  bodies.push_back(std::make_unique<BodyRec>());
  return static_cast<int32_t>(bodies.size() - 1);
}

void PhysicsWorld::Impl::PrepareShape(ColliderRec& r) {
  switch (r.collider->Shape()) {
    case ColliderShape::Box:
      if (!r.box) r.box = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
      r.shape = r.box.get();
      break;
    case ColliderShape::Sphere:
      if (!r.sphere) r.sphere = std::make_unique<btSphereShape>(1.f);
      r.shape = r.sphere.get();
      break;
    case ColliderShape::Capsule:
      if (!r.capsule) r.capsule = std::make_unique<btCapsuleShape>(1.f, 2.f);
      r.shape = r.capsule.get();
      break;
  }
  r.dims = Vec3(-1.f);
  UpdateShapeDims(r);
}

// The shape's world dimensions from the collider's parameters and its object's scale.
bool PhysicsWorld::Impl::UpdateShapeDims(ColliderRec& r) {
  Vec3 d(0.f);
  switch (r.collider->Shape()) {
    case ColliderShape::Box:
      d = glm::max(static_cast<const BoxCollider*>(r.collider)->WorldHalfExtents(),
                   Vec3(kMinDimension));
      break;
    case ColliderShape::Sphere:
      d.x = std::max(static_cast<const SphereCollider*>(r.collider)->WorldRadius(), kMinDimension);
      break;
    case ColliderShape::Capsule: {
      const auto* c = static_cast<const CapsuleCollider*>(r.collider);
      d.x = std::max(c->WorldRadius(), kMinDimension);
      d.y = std::max(c->WorldHeight() * 0.5f - d.x, kMinDimension);  // half the straight part
      break;
    }
  }
  if (d == r.dims) return false;
  r.dims = d;
  switch (r.collider->Shape()) {
    case ColliderShape::Box:
      r.box->setLocalScaling(ToBt(d));
      r.box->setMargin(std::min(kBoxMargin, 0.5f * MinComponent(d)));
      break;
    case ColliderShape::Sphere:
      r.sphere->setUnscaledRadius(d.x);
      break;
    case ColliderShape::Capsule:
      r.capsule->setLocalScaling(btVector3(d.x, d.y, d.x));
      break;
  }
  return true;
}

// ---------------------------------------------------------------- colliders

int32_t PhysicsWorld::Impl::OwnerBodyOf(const Object& o) const {
  for (const Object* p = &o; p; p = p->Parent()) {
    for (const auto& comp : p->Components()) {
      const auto* rb = dynamic_cast<const Rigidbody*>(comp.get());
      if (rb && rb->physics_ == &owner) return rb->slot_;
    }
  }
  return -1;
}

void PhysicsWorld::Impl::SetOwnActivation(ColliderRec& r) {
  fullPass = true;
  // Static objects sleep (we update their boxes when they move), so Bullet skips them against
  // sleeping bodies. A static trigger wakes for the steps it moves in, and for its first one;
  // whatever moves with a body stays awake.
  if (r.proxy.ownerBody >= 0) {
    r.object->forceActivationState(DISABLE_DEACTIVATION);
  } else if (r.proxy.trigger) {
    r.object->forceActivationState(ACTIVE_TAG);
    r.fresh = true;
  } else {
    r.object->forceActivationState(ISLAND_SLEEPING);
  }
}

void PhysicsWorld::Impl::AddOwnObject(int32_t slot) {
  fullPass = true;
  ColliderRec& r = *colliders[static_cast<size_t>(slot)];
  if (!r.object) r.object = std::make_unique<btCollisionObject>();
  btCollisionObject& co = *r.object;
  co.setCollisionShape(r.shape);
  co.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                       (r.proxy.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  co.setUserPointer(&r.proxy);
  Publish(co, r.proxy);
  r.position = r.collider->WorldCenter();
  r.rotation = r.collider->GetTransform().Rotation();
  const btTransform t = MakeTransform(r.position, r.rotation);
  co.setWorldTransform(t);
  co.setInterpolationWorldTransform(t);
  dynamics->addCollisionObject(&co, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  r.inWorld = true;
  SetOwnActivation(r);
}

void PhysicsWorld::Impl::RemoveOwnObject(ColliderRec& r) {
  fullPass = true;
  if (!r.inWorld) return;
  dynamics->removeCollisionObject(r.object.get());
  r.inWorld = false;
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
  ENGINE_ASSERT(!stepping, "colliders and bodies change only outside the simulation step");
  fullPass = true;
  if (c.physics_) return;
  const int32_t slot = NewColliderSlot();
  ColliderRec& r = *colliders[static_cast<size_t>(slot)];
  r.collider = &c;
  slotStates[static_cast<size_t>(slot)] = SlotState{&c, r.gen, c.Id()};
  c.physics_ = &owner;
  c.slot_ = slot;
  ++colliderCount;
  PrepareShape(r);
  Object& o = c.GetObject();
  r.proxy = Proxy{};
  r.proxy.kind = Proxy::kCollider;
  r.proxy.slot = slot;
  r.proxy.sole = slot;
  r.proxy.layer = o.Layer();
  r.proxy.trigger = c.IsTrigger();
  r.body = -1;
  r.child = -1;
  r.seen = 0;  // looked at in full at the next step

  int32_t bodySlot = -1;
  for (const auto& comp : o.Components()) {
    const auto* rb = dynamic_cast<const Rigidbody*>(comp.get());
    if (rb && rb->physics_ == &owner) {
      bodySlot = rb->slot_;
      break;
    }
  }
  if (bodySlot >= 0 && !c.IsTrigger()) {
    r.body = bodySlot;
    r.proxy.ownerBody = bodySlot;
    bodies[static_cast<size_t>(bodySlot)]->children.push_back(slot);
    RebuildBody(bodySlot);
  } else {
    r.proxy.ownerBody = OwnerBodyOf(o);
    AddOwnObject(slot);
  }
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
  ENGINE_ASSERT(!stepping, "colliders and bodies change only outside the simulation step");
  fullPass = true;
  if (c.physics_ != &owner) return;
  const int32_t slot = c.slot_;
  ColliderRec& r = *colliders[static_cast<size_t>(slot)];
  if (r.body >= 0) {
    const int32_t b = r.body;
    auto& ch = bodies[static_cast<size_t>(b)]->children;
    ch.erase(std::remove(ch.begin(), ch.end(), slot), ch.end());
    r.body = -1;
    r.child = -1;
    RebuildBody(b);
  } else {
    RemoveOwnObject(r);
  }
  r.collider = nullptr;
  ++r.gen;
  slotStates[static_cast<size_t>(slot)] = SlotState{nullptr, r.gen, HandleId{}};
  freeColliders.push_back(slot);
  c.physics_ = nullptr;
  c.slot_ = -1;
  --colliderCount;
}

// Brings one collider's shape and pose up to date; true when a body's mass properties need
// recomputing.
bool PhysicsWorld::Impl::SyncCollider(int32_t slot) {
  ColliderRec& r = *colliders[static_cast<size_t>(slot)];
  r.seen = Transform::Clock();
  const bool dimsChanged = UpdateShapeDims(r);
  if (r.body >= 0) {
    BodyRec& b = *bodies[static_cast<size_t>(r.body)];
    const Vec3 offset = r.collider->Center() * r.collider->GetTransform().LossyScale();
    const bool offsetChanged = offset != r.offset;
    if (!dimsChanged && !offsetChanged) return false;
    r.offset = offset;
    if (b.usesCompound) {
      b.compound->updateChildTransform(
          r.child, btTransform(btQuaternion::getIdentity(), ToBt(offset)), true);
    } else if (offsetChanged) {
      b.shapeOffset = offset;
      const btTransform t = BodyTransform(b, b.position, b.rotation);
      b.body->setWorldTransform(t);
      b.body->setInterpolationWorldTransform(t);
    }
    return true;
  }
  const Vec3 p = r.collider->WorldCenter();
  const Quat q = r.collider->GetTransform().Rotation();
  const bool moved = dimsChanged || p != r.position || q != r.rotation;
  if (moved) {
    r.position = p;
    r.rotation = q;
    const btTransform t = MakeTransform(p, q);
    r.object->setWorldTransform(t);
    r.object->setInterpolationWorldTransform(t);
    if (r.inWorld) dynamics->updateSingleAabb(r.object.get());
  }
  if (r.proxy.trigger && r.proxy.ownerBody < 0) {
    r.object->forceActivationState(moved || r.fresh ? ACTIVE_TAG : ISLAND_SLEEPING);
    r.fresh = false;
  }
  return false;
}

void PhysicsWorld::Impl::ColliderShapeChanged(Collider& c) {
  fullPass = true;
  if (c.physics_ != &owner) return;
  const ColliderRec& r = *colliders[static_cast<size_t>(c.slot_)];
  const int32_t body = r.body;
  if (SyncCollider(c.slot_) && body >= 0) UpdateMass(*bodies[static_cast<size_t>(body)]);
}

// ---------------------------------------------------------------- bodies

btRigidBody* PhysicsWorld::Impl::BodyOf(const Rigidbody& rb) const {
  if (rb.physics_ != &owner) return nullptr;
  return bodies[static_cast<size_t>(rb.slot_)]->body.get();
}

BodyRec* PhysicsWorld::Impl::BodyRecOf(const Rigidbody& rb) {
  if (rb.physics_ != &owner) return nullptr;
  return bodies[static_cast<size_t>(rb.slot_)].get();
}

void PhysicsWorld::Impl::SetBodyActivation(BodyRec& b) {
  fullPass = true;
  const Rigidbody& rb = *b.rb;
  if (rb.IsKinematic() || rb.NeverSleeps()) {
    b.body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.body->forceActivationState(ACTIVE_TAG);
    b.body->setDeactivationTime(0.f);
  }
}

void PhysicsWorld::Impl::UpdateMass(BodyRec& b) {
  const Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  if (rb.IsKinematic()) {
    body.setMassProps(0.f, btVector3(0, 0, 0));
  } else {
    const float mass = std::max(rb.Mass(), 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (!b.children.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
  }
  body.updateInertiaTensor();
  if (b.inWorld) dynamics->updateSingleAabb(&body);
}

BodySettings PhysicsWorld::Impl::SettingsOf(const Rigidbody& rb) {
  BodySettings s;
  s.mass = rb.mass_;
  s.drag = rb.drag_;
  s.angularDrag = rb.angularDrag_;
  s.kinematic = rb.isKinematic_;
  s.gravity = rb.useGravity_;
  s.neverSleeps = rb.neverSleeps_;
  s.freezeX = rb.freezeRotationX_;
  s.freezeY = rb.freezeRotationY_;
  s.freezeZ = rb.freezeRotationZ_;
  s.mode = rb.collisionDetection_;
  return s;
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyRec& b) {
  const Rigidbody& rb = *b.rb;
  b.applied = SettingsOf(rb);
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (rb.IsKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  UpdateMass(b);  // also sets or clears the static flag from the mass

  const bool gravity = rb.UseGravity() && !rb.IsKinematic();
  body.setFlags(gravity ? (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                        : (body.getFlags() | BT_DISABLE_WORLD_GRAVITY));
  body.setGravity(gravity ? ToBt(owner.gravity_) : btVector3(0, 0, 0));
  body.setDamping(std::clamp(rb.Drag(), 0.f, 1.f), std::clamp(rb.AngularDrag(), 0.f, 1.f));
  body.setAngularFactor(btVector3(rb.FreezeRotationX() ? 0.f : 1.f,
                                  rb.FreezeRotationY() ? 0.f : 1.f,
                                  rb.FreezeRotationZ() ? 0.f : 1.f));
  body.setSleepingThresholds(kSleepLinear, kSleepAngular);
  if (rb.GetCollisionDetectionMode() != CollisionDetectionMode::Discrete && !rb.IsKinematic() &&
      !b.children.empty()) {
    // Sweep when a step moves the body by more than half its thinnest extent.
    btVector3 mn, mx;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 extents = 0.5f * (mx - mn);
    const float half = std::max(static_cast<float>(extents[extents.minAxis()]), kMinDimension);
    body.setCcdMotionThreshold(half);
    body.setCcdSweptSphereRadius(0.8f * half);
  } else {
    body.setCcdMotionThreshold(0.f);
    body.setCcdSweptSphereRadius(0.f);
  }
  b.proxy.dynamic = !rb.IsKinematic();
}

// Puts the body back into Bullet with its current shape, pose and settings.
void PhysicsWorld::Impl::RebuildBody(int32_t slot) {
  fullPass = true;
  BodyRec& b = *bodies[static_cast<size_t>(slot)];
  ++b.builds;
  Object& o = b.rb->GetObject();
  if (b.inWorld) {
    dynamics->removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  for (size_t i = 0; i < b.children.size(); ++i) {
    ColliderRec& r = *colliders[static_cast<size_t>(b.children[i])];
    r.child = static_cast<int>(i);
    r.offset = r.collider->Center() * r.collider->GetTransform().LossyScale();
  }
  while (b.compound->getNumChildShapes() > 0)
    b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  btCollisionShape* shape = b.emptyShape.get();
  b.usesCompound = false;
  b.shapeOffset = Vec3(0.f);
  if (b.children.size() == 1) {
    const ColliderRec& r = *colliders[static_cast<size_t>(b.children[0])];
    shape = r.shape;
    b.shapeOffset = r.offset;
  } else if (!b.children.empty()) {
    for (int32_t cs : b.children) {
      const ColliderRec& r = *colliders[static_cast<size_t>(cs)];
      b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(r.offset)), r.shape);
    }
    shape = b.compound.get();
    b.usesCompound = true;
  }
  b.proxy.empty = b.children.empty();
  b.proxy.sole = b.usesCompound || b.children.empty() ? -1 : b.children[0];
  b.proxy.layer = o.Layer();
  b.body->setCollisionShape(shape);
  b.position = o.GetTransform().Position();
  b.rotation = o.GetTransform().Rotation();
  const btTransform t = BodyTransform(b, b.position, b.rotation);
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  ApplyBodySettings(b);
  Publish(*b.body, b.proxy);
  dynamics->addRigidBody(b.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  b.inWorld = true;
  SetBodyActivation(b);
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
  ENGINE_ASSERT(!stepping, "colliders and bodies change only outside the simulation step");
  fullPass = true;
  if (rb.physics_) return;
  const int32_t slot = NewBodySlot();
  BodyRec& b = *bodies[static_cast<size_t>(slot)];
  b.rb = &rb;
  rb.physics_ = &owner;
  rb.slot_ = slot;
  ++bodyCount;
  if (!b.body) {
    b.emptyShape = std::make_unique<btEmptyShape>();
    b.compound = std::make_unique<btCompoundShape>(true, 4);
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b.emptyShape.get());
    b.body = std::make_unique<btRigidBody>(info);
  }
  b.body->clearForces();
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  b.body->setUserPointer(&b.proxy);
  b.proxy = Proxy{};
  b.proxy.kind = Proxy::kBody;
  b.proxy.slot = slot;
  b.proxy.ownerBody = slot;
  b.children.clear();
  b.hasMovePosition = b.hasMoveRotation = false;
  b.seen = 0;  // looked at in full at the next step

  // Solid colliders already on the object become the body's shape.
  Object& o = rb.GetObject();
  scratchColliders.clear();
  o.GetComponents<Collider>(scratchColliders);
  for (Collider* c : scratchColliders) {
    if (c->physics_ != &owner || c->IsTrigger()) continue;
    ColliderRec& r = *colliders[static_cast<size_t>(c->slot_)];
    RemoveOwnObject(r);
    r.body = slot;
    r.proxy.ownerBody = slot;
    b.children.push_back(c->slot_);
  }
  RebuildBody(slot);
  if (!rb.IsKinematic()) {
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
  }
  RefreshDescendants(o);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
  ENGINE_ASSERT(!stepping, "colliders and bodies change only outside the simulation step");
  fullPass = true;
  if (rb.physics_ != &owner) return;
  const int32_t slot = rb.slot_;
  BodyRec& b = *bodies[static_cast<size_t>(slot)];
  if (b.inWorld) {
    dynamics->removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  while (b.compound->getNumChildShapes() > 0)
    b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  b.body->setCollisionShape(b.emptyShape.get());
  rb.physics_ = nullptr;
  rb.slot_ = -1;
  rb.velocity_ = Vec3(0.f);  // a body comes back at rest
  rb.angularVelocity_ = Vec3(0.f);
  // Its colliders stay, now static (or moving with a body further up).
  for (int32_t cs : b.children) {
    ColliderRec& r = *colliders[static_cast<size_t>(cs)];
    r.body = -1;
    r.child = -1;
    r.proxy.ownerBody = OwnerBodyOf(r.collider->GetObject());
    AddOwnObject(cs);
  }
  b.children.clear();
  b.proxy.sole = -1;
  b.rb = nullptr;
  ++b.gen;
  freeBodies.push_back(slot);
  --bodyCount;
  RefreshDescendants(rb.GetObject());
}

// Colliders with their own object on or under `bodyObject` re-learn which body they move with.
void PhysicsWorld::Impl::RefreshDescendants(const Object& bodyObject) {
  scratchColliders.clear();
  bodyObject.GetComponentsInChildren<Collider>(scratchColliders);
  for (Collider* c : scratchColliders) {
    if (c->physics_ != &owner) continue;
    ColliderRec& r = *colliders[static_cast<size_t>(c->slot_)];
    if (r.body >= 0) continue;
    const int32_t ownerBody = OwnerBodyOf(c->GetObject());
    if (ownerBody == r.proxy.ownerBody) continue;
    r.proxy.ownerBody = ownerBody;
    ReAddOwn(r);
  }
}

void PhysicsWorld::Impl::BodyPropertiesChanged(Rigidbody& rb) {
  BodyRec* b = BodyRecOf(rb);
  if (!b) return;
  const bool wasDynamic = b->proxy.dynamic;
  RebuildBody(rb.slot_);
  if (wasDynamic != b->proxy.dynamic) {
    // Switching between kinematic and simulated starts at rest.
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->clearForces();
  }
}

// ---------------------------------------------------------------- joints

namespace {

// The rotation taking +x (Bullet's twist axis) onto `axis`.
Quat TwistFrame(const Vec3& axis) {
  const float len = glm::length(axis);
  const Vec3 to = len > 1e-6f ? axis / len : Vec3(0, -1, 0);
  const Vec3 from(1, 0, 0);
  const float d = glm::dot(from, to);
  if (d < -0.9999f) return glm::angleAxis(3.14159265f, Vec3(0, 1, 0));
  const Vec3 c = glm::cross(from, to);
  return glm::normalize(Quat(1.f + d, c.x, c.y, c.z));
}

}  // namespace

void PhysicsWorld::Impl::AddJoint(Joint& j) {
  if (j.physics_) return;
  int32_t slot;
  if (!freeJoints.empty()) {
    slot = freeJoints.back();
    freeJoints.pop_back();
  } else {
    slot = static_cast<int32_t>(joints.size());
    joints.push_back(std::make_unique<JointRec>());
  }
  JointRec& r = *joints[static_cast<size_t>(slot)];
  r.joint = &j;
  r.dirty = true;
  j.physics_ = &owner;
  j.slot_ = slot;
}

void PhysicsWorld::Impl::RemoveJoint(Joint& j) {
  ENGINE_ASSERT(!stepping, "joints change only outside the simulation step");
  if (j.physics_ != &owner) return;
  JointRec& r = *joints[static_cast<size_t>(j.slot_)];
  DropConstraint(r);
  r.joint = nullptr;
  freeJoints.push_back(j.slot_);
  j.physics_ = nullptr;
  j.slot_ = -1;
}

void PhysicsWorld::Impl::JointChanged(Joint& j) {
  if (j.physics_ == &owner) joints[static_cast<size_t>(j.slot_)]->dirty = true;
}

bool PhysicsWorld::Impl::JointHolding(const Joint& j) const {
  return j.physics_ == &owner && joints[static_cast<size_t>(j.slot_)]->inWorld;
}

void PhysicsWorld::Impl::DropConstraint(JointRec& j) {
  if (j.inWorld) dynamics->removeConstraint(j.constraint.get());
  j.inWorld = false;
  j.constraint.reset();
  j.bodyA = j.bodyB = -1;
}

// Takes hold at the bodies' present poses: the anchor and axis as they are now in the world.
void PhysicsWorld::Impl::BuildConstraint(JointRec& j, BodyRec& a, BodyRec& b) {
  const Joint& joint = *j.joint;
  const Transform& t = joint.GetTransform();
  const Vec3 anchor = t.TransformPoint(joint.anchor_);
  const Quat frame = t.Rotation() * TwistFrame(joint.axis_);
  const btTransform world = MakeTransform(anchor, frame);
  const btTransform inA = a.body->getWorldTransform().inverse() * world;
  const btTransform inB = b.body->getWorldTransform().inverse() * world;
  j.constraint = std::make_unique<btConeTwistConstraint>(*a.body, *b.body, inA, inB);
  const float swing = glm::radians(std::clamp(joint.swingLimit_, 0.f, 180.f));
  const float twist = glm::radians(std::clamp(joint.twistLimit_, 0.f, 180.f));
  j.constraint->setLimit(swing, swing, twist);
  dynamics->addConstraint(j.constraint.get(), true);  // the two bodies never collide
  j.inWorld = true;
  j.bodyA = a.proxy.slot;
  j.bodyB = b.proxy.slot;
  j.genA = a.gen;
  j.genB = b.gen;
  j.buildsA = a.builds;
  j.buildsB = b.builds;
  j.dirty = false;
}

// Before each step: every joint holds its two bodies as they now are, or nothing.
void PhysicsWorld::Impl::SyncJoints() {
  for (auto& jp : joints) {
    JointRec& j = *jp;
    if (!j.joint) continue;
    const auto* own = j.joint->GetObject().GetComponent<Rigidbody>();
    const Rigidbody* other = j.joint->connectedBody.Get();
    BodyRec* a = own ? BodyRecOf(*own) : nullptr;
    BodyRec* b = other ? BodyRecOf(*other) : nullptr;
    if (!a || !b || a == b || (!a->proxy.dynamic && !b->proxy.dynamic) ||
        j.joint->GetObject().IsDestroyed()) {
      DropConstraint(j);
      continue;
    }
    if (j.inWorld && !j.dirty && j.bodyA == a->proxy.slot && j.bodyB == b->proxy.slot &&
        j.genA == a->gen && j.genB == b->gen && j.buildsA == a->builds && j.buildsB == b->builds)
      continue;
    DropConstraint(j);
    BuildConstraint(j, *a, *b);
    a->body->activate(true);
    b->body->activate(true);
  }
}

// ---------------------------------------------------------------- filtering

void PhysicsWorld::Impl::ReAddOwn(ColliderRec& r) {
  if (!r.inWorld) return;
  dynamics->removeCollisionObject(r.object.get());
  dynamics->addCollisionObject(r.object.get(), btBroadphaseProxy::AllFilter,
                               btBroadphaseProxy::AllFilter);
  SetOwnActivation(r);
}

void PhysicsWorld::Impl::ReAddBody(BodyRec& b) {
  if (!b.inWorld) return;
  dynamics->removeRigidBody(b.body.get());
  dynamics->addRigidBody(b.body.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  SetBodyActivation(b);
}

// Bullet asks the filter only when a pair first appears: re-adding makes it ask again.
void PhysicsWorld::Impl::RefilterAll() {
  for (auto& r : colliders)
    if (r->collider) ReAddOwn(*r);
  for (auto& b : bodies)
    if (b->rb) ReAddBody(*b);
}

// ---------------------------------------------------------------- the step

Collider* PhysicsWorld::Impl::LiveCollider(uint32_t slot, uint32_t gen) const {
  if (slot >= slotStates.size()) return nullptr;
  const SlotState& s = slotStates[slot];
  return s.gen == gen ? s.collider : nullptr;
}

// The collider of a pair if it still exists: in the simulation still, or else by its handle.
Collider* PhysicsWorld::Impl::ExistingCollider(uint32_t slot, uint32_t gen, HandleId id) const {
  if (Collider* c = LiveCollider(slot, gen)) return c;
  return static_cast<Collider*>(
      static_cast<Component*>(HandleTable::Get().Resolve(id, HandleKind::Component)));
}

// Colliders' and bodies' own settings reach the simulation through their setters (data writes
// them through the same setters); what is left to look at here is whose transform moved, whose
// object was destroyed or changed layer. All colliders and bodies are looked at only when some
// transform was written, some object changed layer or was destroyed, or the simulation's set
// changed since the last push began (the clocks tell); otherwise just the static triggers still
// awake and the bodies moved by MovePosition or MoveRotation, which is what a full pass would
// find to do then.
void PhysicsWorld::Impl::PushTransforms() {
  synced = 0;
  const uint64_t transforms = Transform::Clock(), objects = Object::ChangeClock();
  const bool full = fullPass || transforms != transformsMark || objects != objectsMark;
  transformsMark = transforms;
  objectsMark = objects;
  fullPass = false;  // what happens from here on is looked at again next time
  auto visit = [&](size_t i) {
    ColliderRec& r = *colliders[i];
    const Object& o = r.collider->GetObject();
    if (o.IsDestroyed()) {  // gone at the end of the frame; no further steps for it
      RemoveCollider(*r.collider);
      return;
    }
    if (r.body < 0 && o.Layer() != r.proxy.layer) {
      r.proxy.layer = o.Layer();
      ReAddOwn(r);
    }
    // A static trigger awake from its last move (or new) goes back to sleep when it stays put.
    const bool awakeTrigger = r.proxy.trigger && r.proxy.ownerBody < 0 &&
                              (r.fresh || r.object->getActivationState() != ISLAND_SLEEPING);
    if (!awakeTrigger && r.seen != 0 && o.GetTransform().WorldStamp() <= r.seen) return;
    ++synced;
    if (SyncCollider(static_cast<int32_t>(i)))
      bodies[static_cast<size_t>(r.body)]->massDirty = true;
    if (r.proxy.trigger && r.proxy.ownerBody < 0 &&
        (r.fresh || r.object->getActivationState() != ISLAND_SLEEPING))
      awakeTriggers.push_back(static_cast<int32_t>(i));
  };
  if (full) {
    awakeTriggers.clear();
    for (size_t i = 0; i < colliders.size(); ++i)
      if (colliders[i]->collider) visit(i);
  } else {
    awakeScratch.assign(awakeTriggers.begin(), awakeTriggers.end());
    awakeTriggers.clear();
    for (int32_t slot : awakeScratch) visit(static_cast<size_t>(slot));
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodyRec& b = *bodies[i];
    if (!b.rb) continue;
    const bool movedByHand = b.hasMovePosition || b.hasMoveRotation;
    if (full || movedByHand) {
      Object& o = b.rb->GetObject();
      if (full && o.IsDestroyed()) {
        RemoveBody(*b.rb);
        continue;
      }
      if (full && o.Layer() != b.proxy.layer) {
        b.proxy.layer = o.Layer();
        ReAddBody(b);
      }
      Transform& t = o.GetTransform();
      if (b.hasMovePosition) t.SetPosition(b.movePosition);
      if (b.hasMoveRotation) t.SetRotation(b.moveRotation);
      b.hasMovePosition = b.hasMoveRotation = false;
      if (b.seen == 0 || t.WorldStamp() > b.seen) {
        ++synced;
        b.seen = Transform::Clock();
        const Vec3 p = t.Position();
        const Quat q = t.Rotation();
        if (p != b.position || q != b.rotation) {
          b.position = p;
          b.rotation = q;
          const btTransform bt = BodyTransform(b, p, q);
          b.body->setWorldTransform(bt);
          if (b.proxy.dynamic) {  // moved by hand: a teleport
            b.body->setInterpolationWorldTransform(bt);
            b.body->activate(true);
          }
          dynamics->updateSingleAabb(b.body.get());
        }
      }
    }
    if (b.massDirty) {
      UpdateMass(b);
      b.massDirty = false;
    }
    b.preStepVelocity = FromBt(b.body->getLinearVelocity());
  }
  SyncJoints();
}

void PhysicsWorld::Impl::Step(float seconds) {
  PushTransforms();
  triggerTouches.clear();
  stepping = true;
  dynamics->stepSimulation(seconds, 0);
  stepping = false;
  // Simulated bodies that moved hand their pose back to their objects, parents before their
  // descendants (a limb's body under a torso's), so that each ends where it was simulated.
  writeOrder.clear();
  for (size_t i = 0; i < bodies.size(); ++i) {
    const BodyRec& b = *bodies[i];
    if (!b.rb || !b.proxy.dynamic || !b.body->isActive()) continue;
    int depth = 0;
    for (const Object* p = b.rb->GetObject().Parent(); p; p = p->Parent()) ++depth;
    writeOrder.emplace_back(depth, static_cast<int32_t>(i));
  }
  // Gathered by slot, so usually in order already (all at one depth).
  if (!std::is_sorted(writeOrder.begin(), writeOrder.end()))
    std::sort(writeOrder.begin(), writeOrder.end());
  for (const auto& [depth, slot] : writeOrder) {
    BodyRec& b = *bodies[static_cast<size_t>(slot)];
    const btTransform& w = b.body->getWorldTransform();
    Transform& t = b.rb->GetTransform();
    const Quat q = FromBt(w.getRotation());
    t.SetPosition(FromBt(w.getOrigin()) - q * b.shapeOffset);
    t.SetRotation(q);
    b.position = t.Position();
    b.rotation = t.Rotation();
    // Our own write is no change to push back: the body and its shape's colliders (whose
    // sizes and offsets do not depend on the pose) are up to date as of now.
    const uint64_t now = Transform::Clock();
    b.seen = now;
    for (int32_t cs : b.children) colliders[static_cast<size_t>(cs)]->seen = now;
  }
  CollectTouches();
  BuildEvents();
  Dispatch();
}

int32_t PhysicsWorld::Impl::ColliderSlotOf(const btCollisionObject* o, int childIndex) const {
  const auto* p = static_cast<const Proxy*>(o->getUserPointer());
  if (!p) return -1;
  if (p->kind == Proxy::kCollider) return p->slot;
  const BodyRec& b = *bodies[static_cast<size_t>(p->slot)];
  if (b.children.empty()) return -1;
  if (!b.usesCompound || childIndex < 0 || childIndex >= static_cast<int>(b.children.size()))
    return b.children[0];
  return b.children[static_cast<size_t>(childIndex)];
}

Vec3 PhysicsWorld::Impl::VelocityOf(const ColliderRec& r) const {
  const int32_t body = r.body >= 0 ? r.body : r.proxy.ownerBody;
  return body >= 0 ? bodies[static_cast<size_t>(body)]->preStepVelocity : Vec3(0.f);
}

bool PhysicsWorld::Impl::DynamicSide(const ColliderRec& r) const {
  return r.body >= 0 && bodies[static_cast<size_t>(r.body)]->proxy.dynamic;
}

// Records the solid pair of colliders s0 (on the manifold's first object) and s1 when their
// closest points are near, or when the pair touched last step and its manifold still has points.
void PhysicsWorld::Impl::AddTouch(const btPersistentManifold* m, int32_t s0, int32_t s1,
                                  bool near) {
  Touch t;
  t.aIsBody0 = s0 < s1;
  const auto a = static_cast<uint32_t>(t.aIsBody0 ? s0 : s1);
  const auto b = static_cast<uint32_t>(t.aIsBody0 ? s1 : s0);
  t.key = PairKey::Make(a, b, slotStates[a].gen, slotStates[b].gen, false);
  t.manifold = m;
  if (!near && !std::binary_search(previous.begin(), previous.end(), t.key)) return;
  touches.push_back(t);
}

void PhysicsWorld::Impl::CollectTouches() {
  touches.clear();
  contactPairs = 0;
  triggerOverlaps = triggerTouches.size();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    ++contactPairs;
    const btCollisionObject* b0 = m->getBody0();
    const btCollisionObject* b1 = m->getBody1();
    const int32_t sole0 = b0->getUserIndex(), sole1 = b1->getUserIndex();
    if (sole0 >= 0 && sole1 >= 0) {  // one shape on each side: no child to find
      const int flags = b0->getUserIndex2() | b1->getUserIndex2();
      if (sole0 == sole1 || (flags & kFlagTrigger)) continue;  // triggers are TestTriggerPair's
      if (!(flags & kFlagDynamicBody)) continue;
      bool near = false;
      for (int j = 0; j < points && !near; ++j)
        near = m->getContactPoint(j).getDistance() <= kContactOffset;
      AddTouch(m, sole0, sole1, near);
      continue;
    }
    int k = 0;
    for (int j = 1; j < points; ++j)
      if (m->getContactPoint(j).getDistance() < m->getContactPoint(k).getDistance()) k = j;
    const btManifoldPoint& pt = m->getContactPoint(k);
    const int32_t s0 = ColliderSlotOf(m->getBody0(), pt.m_index0);
    const int32_t s1 = ColliderSlotOf(m->getBody1(), pt.m_index1);
    if (s0 < 0 || s1 < 0 || s0 == s1) continue;
    const ColliderRec& r0 = *colliders[static_cast<size_t>(s0)];
    const ColliderRec& r1 = *colliders[static_cast<size_t>(s1)];
    if (r0.proxy.trigger || r1.proxy.trigger) continue;  // triggers are ours (TestTriggerPair)
    if (!DynamicSide(r0) && !DynamicSide(r1)) continue;
    AddTouch(m, s0, s1, !(pt.getDistance() > kContactOffset));
  }
  // The solid pairs come in the dispatcher's order, which changes little from step to step;
  // the trigger pairs are sorted on their own. BuildEvents merges the two.
  auto byKey = [](const Touch& x, const Touch& y) { return x.key < y.key; };
  if (!std::is_sorted(touches.begin(), touches.end(), byKey))
    std::sort(touches.begin(), touches.end(), byKey);
  // One entry per collider pair (a compound may bring several manifolds).
  touches.erase(std::unique(touches.begin(), touches.end(),
                            [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                touches.end());
  // The trigger pairs come in the pair cache's order, which stays the same from step to step
  // while no pair comes, goes or changes: then last step's sorted list is this step's too.
  triggersAsBefore = triggerTouches == triggerFound;
  if (triggersAsBefore) return;  // BuildEvents takes triggerSorted
  triggerFound.assign(triggerTouches.begin(), triggerTouches.end());
  if (!std::is_sorted(triggerTouches.begin(), triggerTouches.end()))
    std::sort(triggerTouches.begin(), triggerTouches.end());
  triggerTouches.erase(std::unique(triggerTouches.begin(), triggerTouches.end()),
                       triggerTouches.end());
  triggerSorted.assign(triggerTouches.begin(), triggerTouches.end());
}

void PhysicsWorld::Impl::BuildEvents() {
  current.clear();
  contactData.clear();
  const std::vector<PairKey>& triggerPairs = triggersAsBefore ? triggerSorted : triggerTouches;
  // A resting scene: the same pairs as last step, trigger and solid, so nothing enters or
  // leaves, and each trigger pair stays.
  bool asBefore = triggersAsBefore && touches.size() == solidBefore.size();
  for (size_t s = 0; asBefore && s < touches.size(); ++s)
    asBefore = touches[s].key == solidBefore[s];
  if (asBefore && eventsAreStays) return;  // last step's stays, pair for pair (keys hold gens)
  events.clear();
  eventsAreStays = asBefore && triggersAsBefore;
  if (asBefore) {
    events.resize(triggerPairs.size());
    for (size_t t = 0; t < triggerPairs.size(); ++t) {
      Event& e = events[t];
      e.kind = Event::kTriggerStay;
      e.contact = -1;
      e.key = triggerPairs[t];
      e.idA = slotStates[e.key.A()].handle;
      e.idB = slotStates[e.key.B()].handle;
    }
    return;
  }
  solidBefore.clear();
  for (const Touch& t : touches) solidBefore.push_back(t.key);
  // This step's pairs: the solid ones and the trigger ones merged (a pair is one or the other).
  {
    size_t s = 0;
    for (const PairKey& k : triggerPairs) {
      while (s < touches.size() && touches[s].key < k) current.push_back(touches[s++].key);
      current.push_back(k);
    }
    for (; s < touches.size(); ++s) current.push_back(touches[s].key);
  }
  size_t i = 0, j = 0;
  auto push = [&](Event::Kind kind, const PairKey& key) -> Event& {
    Event& e = events.emplace_back();
    e.kind = kind;
    e.key = key;
    e.idA = slotStates[key.A()].handle;
    e.idB = slotStates[key.B()].handle;
    return e;
  };
  while (i < previous.size() || j < current.size()) {
    if (j == current.size() || (i < previous.size() && previous[i] < current[j])) {
      const PairKey& k = previous[i++];
      if (k.trigger && LiveCollider(k.A(), k.GenA()) && LiveCollider(k.B(), k.GenB()))
        push(Event::kTriggerExit, k);
    } else if (i == previous.size() || current[j] < previous[i]) {
      const PairKey& key = current[j++];
      if (key.trigger) {  // stay comes on every overlapping step, the first one too
        push(Event::kTriggerEnter, key);
        push(Event::kTriggerStay, key);
        continue;
      }
      const Touch& t =
          *std::lower_bound(touches.begin(), touches.end(), key,
                            [](const Touch& x, const PairKey& k) { return x.key < k; });
      Event& e = push(Event::kCollisionEnter, t.key);
      e.contact = static_cast<int32_t>(contactData.size());
      ContactData& d = contactData.emplace_back();
      const int points = std::min(t.manifold->getNumContacts(), Collision::kMaxContacts);
      for (int p = 0; p < points; ++p) {
        const btManifoldPoint& mp = t.manifold->getContactPoint(p);
        ContactPoint& c = d.contacts[p];
        c.point = FromBt((mp.getPositionWorldOnA() + mp.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from the manifold's second object to its first.
        c.normal = FromBt(mp.m_normalWorldOnB) * (t.aIsBody0 ? 1.f : -1.f);
        c.separation = mp.getDistance();
      }
      d.contactCount = points;
      d.velocityA = VelocityOf(*colliders[t.key.A()]);
      d.velocityB = VelocityOf(*colliders[t.key.B()]);
    } else {
      if (current[j].trigger) push(Event::kTriggerStay, current[j]);
      ++i;
      ++j;
    }
  }
  std::swap(previous, current);
}

// Calls `call(component, other)` on every enabled component of the receiver's object while the
// receiver stays in the simulation and the other collider exists. A collider leaves the
// simulation before it is destroyed, so its slot's generation tells whether it is still there.
template <class F>
void PhysicsWorld::Impl::Deliver(uint8_t handlers, uint32_t slot, uint32_t gen, uint32_t otherSlot,
                                 uint32_t otherGen, HandleId other, F&& call) {
  Collider* me = LiveCollider(slot, gen);
  if (!me) return;
  // The receiver and its body listen to nothing (their handlers are final): no call for them,
  // nor for components whose type keeps the empty handlers.
  auto ownBody = [&]() -> const Component* {
    const int32_t body = colliders[slot]->proxy.ownerBody;
    return body >= 0 ? bodies[static_cast<size_t>(body)]->rb : nullptr;
  };
  // No component of the object has such a handler: nothing to call. Components only join
  // through AddComponent, which ticks the clock, so the answer holds while the clock stands.
  // The object and its body are looked up only past that answer: most receivers (a resting
  // box beside a zone) listen to nothing.
  SlotState& state = slotStates[slot];
  const uint64_t clock = Object::ChangeClock() + 1;
  if (state.listenersAt != clock) {
    const Component* skip = ownBody();
    uint8_t listeners = 0;
    for (const auto& c : me->GetObject().Components())
      if (c.get() != me && c.get() != skip) listeners |= c->Hooks();
    state.listeners = listeners;
    state.listenersAt = clock;
  }
  if (!(state.listeners & handlers)) return;
  Object& object = me->GetObject();  // lives while its collider does
  const Component* body = ownBody();
  const size_t n = object.Components().size();
  for (size_t i = 0; i < n; ++i) {
    if (i >= object.Components().size()) return;
    Component* c = object.Components()[i].get();
    if (!(c->Hooks() & handlers) || c == me || c == body) continue;
    if (LiveCollider(slot, gen) != me) return;  // an earlier call took it out
    Collider* them = ExistingCollider(otherSlot, otherGen, other);
    if (!them || object.IsDestroyed()) return;
    if (c->IsActiveAndEnabled()) call(*c, *them);
  }
}

void PhysicsWorld::Impl::Dispatch() {
  constexpr uint8_t kTrigger = Component::kTriggerHandlers;
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    const PairKey& k = e.key;
    const uint32_t a = k.A(), b = k.B(), ga = k.GenA(), gb = k.GenB();
    switch (e.kind) {
      case Event::kTriggerEnter:
        Deliver(kTrigger, a, ga, b, gb, e.idB,
                [](Component& c, Collider& o) { c.OnTriggerEnter(o); });
        Deliver(kTrigger, b, gb, a, ga, e.idA,
                [](Component& c, Collider& o) { c.OnTriggerEnter(o); });
        break;
      case Event::kTriggerStay:
        Deliver(kTrigger, a, ga, b, gb, e.idB,
                [](Component& c, Collider& o) { c.OnTriggerStay(o); });
        Deliver(kTrigger, b, gb, a, ga, e.idA,
                [](Component& c, Collider& o) { c.OnTriggerStay(o); });
        break;
      case Event::kTriggerExit:
        Deliver(kTrigger, a, ga, b, gb, e.idB,
                [](Component& c, Collider& o) { c.OnTriggerExit(o); });
        Deliver(kTrigger, b, gb, a, ga, e.idA,
                [](Component& c, Collider& o) { c.OnTriggerExit(o); });
        break;
      case Event::kCollisionEnter:
        for (int side = 0; side < 2; ++side) {
          const bool toA = side == 0;
          const size_t contact = static_cast<size_t>(e.contact);
          auto call = [this, &e, contact, toA](Component& c, Collider& other) {
            const ContactData& d = contactData[contact];
            const PairKey& key = e.key;
            Collision col;
            col.collider = &other;
            col.thisCollider = toA ? ExistingCollider(key.A(), key.GenA(), e.idA)
                                   : ExistingCollider(key.B(), key.GenB(), e.idB);
            col.rigidbody = other.AttachedRigidbody();
            col.relativeVelocity = toA ? d.velocityB - d.velocityA : d.velocityA - d.velocityB;
            col.contactCount = d.contactCount;
            for (int p = 0; p < d.contactCount; ++p) {
              col.contacts[p] = d.contacts[p];
              if (!toA) col.contacts[p].normal = -col.contacts[p].normal;
            }
            c.OnCollisionEnter(col);
          };
          if (toA)
            Deliver(Component::kCollisionHandler, a, ga, b, gb, e.idB, call);
          else
            Deliver(Component::kCollisionHandler, b, gb, a, ga, e.idA, call);
        }
        break;
    }
  }
}

// ---------------------------------------------------------------- queries

namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, uint32_t m, bool t)
      : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* p = static_cast<const Proxy*>(o->getUserPointer());
    if (!p || p->empty) return false;
    if (p->trigger && !triggers) return false;
    return (mask >> (p->layer & 31)) & 1u;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  uint32_t mask;
  bool triggers;
  int child = -1;
};

}  // namespace

bool PhysicsWorld::Impl::Raycast(const Vec3& from, const Vec3& to, uint32_t mask, RaycastHit* hit,
                                 bool triggers) {
  RayCallback cb(ToBt(from), ToBt(to), mask, triggers);
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  dynamics->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
  if (!cb.hasHit()) return false;
  const int32_t slot = ColliderSlotOf(cb.m_collisionObject, cb.child);
  if (slot < 0) return false;
  if (hit) {
    hit->collider = colliders[static_cast<size_t>(slot)]->collider;
    hit->point = FromBt(cb.m_hitPointWorld);
    const Vec3 n = FromBt(cb.m_hitNormalWorld);
    const float nl = glm::length(n);
    hit->normal = nl > 0.f ? n / nl : Vec3(0.f);
    hit->distance = cb.m_closestHitFraction * glm::length(to - from);
  }
  return true;
}

}  // namespace engine
