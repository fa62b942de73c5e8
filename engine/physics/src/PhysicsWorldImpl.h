#pragma once
// The simulation behind PhysicsWorld: Bullet objects for our colliders and bodies, the pair
// bookkeeping for notifications. Private to the physics module.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/ObjectStorage.h"
#include "engine/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

class Collider;
class Rigidbody;
class Object;

namespace physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// A list that grows with the colliders and bodies: its room comes from the storage that objects
// and components recycle, so a list outgrowing its last peak takes a block freed by another
// instead of asking the heap.
template <class T>
using Kept = std::vector<T, StorageAllocator<T>>;
using PartnerList = Kept<btBroadphaseProxy*>;

// The records of collider and body slots come from that storage too: a slot is made when no free
// one is left, which steady play does whenever the live colliders pass their last peak.
struct KeptRecord {
  static void* operator new(std::size_t size) { return ObjectStorage::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    ObjectStorage::Free(block, size);
  }
};

// What the pair filter and the queries know about one Bullet object (its user pointer).
struct Proxy {
  enum Kind : uint8_t { kCollider, kBody };
  Kind kind = kCollider;
  int32_t slot = -1;  // collider or body slot
  int layer = 0;
  bool trigger = false;
  bool dynamic = false;    // a simulated (non-kinematic) body
  bool empty = false;      // a body without a solid collider: meets nothing
  int32_t ownerBody = -1;  // the body this belongs to or moves with, -1 when none
  // The collider slot when the object is one collider's shape as it stands (its own object, or
  // a body of one collider), -1 otherwise: the step's fast way from a Bullet object to a slot.
  int32_t sole = -1;
};

// One collider in the simulation. Slots are reused; `gen` tells a reused slot from its past.
struct ColliderRec : KeptRecord {
  Collider* collider = nullptr;  // null while the slot is free
  uint32_t gen = 1;              // kept equal to the slot's SlotState
  Proxy proxy;
  // Its own Bullet object, unless it is part of its body's shape. Kept for reuse.
  std::unique_ptr<btCollisionObject> object;
  bool inWorld = false;
  std::unique_ptr<btBoxShape> box;
  std::unique_ptr<btSphereShape> sphere;
  std::unique_ptr<btCapsuleShape> capsule;
  btConvexInternalShape* shape = nullptr;
  int32_t body = -1;   // body slot when part of that body's shape
  int child = -1;      // index among the body's children
  bool fresh = false;  // a static trigger not yet tested against sleeping bodies
  uint64_t seen = 0;   // the transform clock when last brought up to date (0: never)
  // Last state given to the simulation.
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  Vec3 dims{-1.f};   // world dimensions of the shape
  Vec3 offset{0.f};  // as a body child: the centre in the body's frame
};

// The Rigidbody settings the Bullet body was last built with.
struct BodySettings {
  float mass = 0.f, drag = 0.f, angularDrag = 0.f;
  bool kinematic = false, gravity = false, neverSleeps = false;
  bool freezeX = false, freezeY = false, freezeZ = false;
  CollisionDetectionMode mode = CollisionDetectionMode::Discrete;
  friend bool operator==(const BodySettings&, const BodySettings&) = default;
};

struct BodyRec : KeptRecord {
  Rigidbody* rb = nullptr;  // null while the slot is free
  BodySettings applied;
  uint32_t gen = 1;
  uint32_t builds = 0;  // counts RebuildBody: a joint holding the body re-takes its frames
  Proxy proxy;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> emptyShape;
  Kept<int32_t> children;  // collider slots forming the shape, in compound order
  bool inWorld = false;
  bool usesCompound = false;
  // A lone collider is the body's shape itself, off its centre: the Bullet body sits at the
  // collider's centre (its centre of mass), this far from the object's origin in its frame.
  Vec3 shapeOffset{0.f};
  bool massDirty = false;
  Vec3 position{0.f};  // the object's pose as last pushed or written back
  Quat rotation{1.f, 0.f, 0.f, 0.f};
  uint64_t seen = 0;  // the transform clock when `position` and `rotation` were last read
  Vec3 preStepVelocity{0.f};
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  Vec3 movePosition{0.f};
  Quat moveRotation{1.f, 0.f, 0.f, 0.f};
};

// One joint the world knows; its Bullet constraint exists while it holds two bodies.
struct JointRec {
  Joint* joint = nullptr;  // null while the slot is free
  std::unique_ptr<btConeTwistConstraint> constraint;
  bool inWorld = false;
  bool dirty = true;  // the joint's settings changed: take hold again
  // What the constraint was built on: body slots, their generations and build counts.
  int32_t bodyA = -1, bodyB = -1;
  uint32_t genA = 0, genB = 0, buildsA = 0, buildsB = 0;
};

// A pair of colliders touching (or overlapping) during one step, by slot and generation. The
// slots and the generations are packed so that pairs compare as two integers: by the lower
// slot, then the higher, then their generations.
struct PairKey {
  uint64_t slots = 0;  // (a << 32) | b, a < b
  uint64_t gens = 0;   // (genA << 32) | genB
  bool trigger = false;
  static PairKey Make(uint32_t a, uint32_t b, uint32_t genA, uint32_t genB, bool trigger) {
    PairKey k;
    k.slots = (static_cast<uint64_t>(a) << 32) | b;
    k.gens = (static_cast<uint64_t>(genA) << 32) | genB;
    k.trigger = trigger;
    return k;
  }
  [[nodiscard]] uint32_t A() const { return static_cast<uint32_t>(slots >> 32); }
  [[nodiscard]] uint32_t B() const { return static_cast<uint32_t>(slots); }
  [[nodiscard]] uint32_t GenA() const { return static_cast<uint32_t>(gens >> 32); }
  [[nodiscard]] uint32_t GenB() const { return static_cast<uint32_t>(gens); }
  friend bool operator<(const PairKey& x, const PairKey& y) {
    if (x.slots != y.slots) return x.slots < y.slots;
    if (x.gens != y.gens) return x.gens < y.gens;
    return x.trigger < y.trigger;
  }
  friend bool operator==(const PairKey& x, const PairKey& y) {
    return x.slots == y.slots && x.gens == y.gens && x.trigger == y.trigger;
  }
};

struct Touch {
  PairKey key;
  const btPersistentManifold* manifold = nullptr;  // null for a trigger pair
  bool aIsBody0 = true;                            // whether key.A() is the manifold's first object
};

// One notification of the step. A collision enter's contacts and velocities are kept aside
// (`contact` indexes them), so that the many trigger events stay small.
struct Event {
  enum Kind : uint8_t { kTriggerEnter, kTriggerStay, kTriggerExit, kCollisionEnter };
  Kind kind = kTriggerEnter;
  int32_t contact = -1;
  PairKey key;
  // The two colliders' handles, to tell whether one that left the simulation still exists.
  HandleId idA, idB;
};

// Collision enter: contacts seen from key.A() (normals from B towards A), velocities before.
struct ContactData {
  ContactPoint contacts[Collision::kMaxContacts];
  int contactCount = 0;
  Vec3 velocityA{0.f}, velocityB{0.f};
};

// Which collider holds a slot now; flat beside the records, for the step's many look-ups.
struct SlotState {
  Collider* collider = nullptr;  // null while the slot is free
  uint32_t gen = 1;
  HandleId handle;  // the collider's
  // Which handlers the other components of its object have (Component::Hooks), as of
  // Object::ChangeClock() == listenersAt - 1; 0: not known.
  uint64_t listenersAt = 0;
  uint8_t listeners = 0;
};

// Bullet's dispatcher with a way back to us: pairs with a trigger are tested by us (a yes/no
// overlap, no contact points), all others go to Bullet's narrow phase.
class Dispatcher : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& impl);
  PhysicsWorld::Impl& impl;

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                           const btDispatcherInfo& info);
};

// Bullet's hashed pair cache, knowing each object's partners. Bullet's own cache finds the pairs
// of an object that leaves the broadphase by walking every pair in the world, twice; this one
// keeps a partner list per object (by its Proxy) and visits only those pairs, in the order the
// walk would, so the pair array and the dispatcher's manifolds end in the same order.
class PairCache : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
  void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                              btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                             btDispatcher* dispatcher) override;

 private:
  // The partner list of an object of ours; null for one without a Proxy.
  PartnerList* PartnersOf(const btBroadphaseProxy* p);
  void Forget(const btBroadphaseProxy* p, const btBroadphaseProxy* partner);
  // Fills `positions_` with the array positions of `proxy`'s pairs, in ascending order.
  void FindPositions(btBroadphaseProxy* proxy, const PartnerList& partners);

  Kept<PartnerList> partners_[2];  // by Proxy kind, then slot
  Kept<int> positions_;
};

class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const LayerTable& layers) : layers_(layers) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  [[nodiscard]] bool Meet(const Proxy& a, const Proxy& b) const;

 private:
  const LayerTable& layers_;
};

}  // namespace physics_detail

struct PhysicsWorld::Impl {
  Impl(PhysicsWorld& owner, World& world);
  ~Impl();

  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderShapeChanged(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodyPropertiesChanged(Rigidbody& rb);
  void AddJoint(Joint& j);
  void RemoveJoint(Joint& j);
  void JointChanged(Joint& j);
  [[nodiscard]] bool JointHolding(const Joint& j) const;
  [[nodiscard]] btRigidBody* BodyOf(const Rigidbody& rb) const;
  [[nodiscard]] physics_detail::BodyRec* BodyRecOf(const Rigidbody& rb);
  [[nodiscard]] static physics_detail::BodySettings SettingsOf(const Rigidbody& rb);

  void Step(float seconds);
  void TestTriggerPair(btBroadphasePair& pair, const btCollisionObject* o0,
                       const btCollisionObject* o1);
  void PushTransforms();
  void RefilterAll();
  [[nodiscard]] Collider* LiveCollider(uint32_t slot, uint32_t gen) const;
  bool Raycast(const Vec3& from, const Vec3& to, uint32_t mask, RaycastHit* hit, bool triggers);

  PhysicsWorld& owner;
  World& world;
  physics_detail::PairFilter filter;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<physics_detail::Dispatcher> dispatcher;
  std::unique_ptr<physics_detail::PairCache> pairCache;  // the broadphase's; outlives it
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics;

  physics_detail::Kept<std::unique_ptr<physics_detail::ColliderRec>> colliders;
  physics_detail::Kept<int32_t> freeColliders;
  physics_detail::Kept<std::unique_ptr<physics_detail::BodyRec>> bodies;
  physics_detail::Kept<int32_t> freeBodies;
  std::vector<std::unique_ptr<physics_detail::JointRec>> joints;
  std::vector<int32_t> freeJoints;
  std::vector<std::pair<int, int32_t>> writeOrder;  // (depth, body slot) of the step's write-back
  size_t colliderCount = 0;
  size_t bodyCount = 0;
  size_t synced = 0;           // colliders and bodies the last PushTransforms brought up to date
  size_t contactPairs = 0;     // manifolds with points after the last step
  size_t triggerOverlaps = 0;  // trigger pairs overlapping in the last step

  std::vector<physics_detail::Touch> touches;           // this step's solid pairs, sorted
  std::vector<physics_detail::PairKey> triggerTouches;  // found during the step, unsorted
  std::vector<physics_detail::PairKey> triggerFound;    // last step's, as found
  std::vector<physics_detail::PairKey> triggerSorted;   // and as sorted
  bool triggersAsBefore = false;                        // this step found what the last did
  bool eventsAreStays = false;  // events hold just a stay for each pair of triggerSorted
  std::vector<physics_detail::PairKey> solidBefore;  // last step's solid pairs, sorted
  std::vector<physics_detail::PairKey> previous;     // last step's pairs, sorted
  std::vector<physics_detail::PairKey> current;
  std::vector<physics_detail::Event> events;
  std::vector<physics_detail::ContactData> contactData;
  physics_detail::Kept<physics_detail::SlotState> slotStates;  // by collider slot
  std::vector<Collider*> scratchColliders;
  // What the next PushTransforms must look at: everything when fullPass is set or the clocks
  // moved from these marks, else the static triggers left awake by the last push.
  bool fullPass = true;
  uint64_t transformsMark = 0, objectsMark = 0;
  std::vector<int32_t> awakeTriggers, awakeScratch;  // collider slots, ascending
  bool stepping = false;  // inside Bullet's step: nothing may be added or removed

 private:
  int32_t NewColliderSlot();
  int32_t NewBodySlot();
  void PrepareShape(physics_detail::ColliderRec& r);
  bool UpdateShapeDims(physics_detail::ColliderRec& r);
  bool SyncCollider(int32_t slot);
  void AddOwnObject(int32_t slot);
  void RemoveOwnObject(physics_detail::ColliderRec& r);
  void SetOwnActivation(physics_detail::ColliderRec& r);
  void ReAddOwn(physics_detail::ColliderRec& r);
  void RebuildBody(int32_t slot);
  void ApplyBodySettings(physics_detail::BodyRec& b);
  void UpdateMass(physics_detail::BodyRec& b);
  void SetBodyActivation(physics_detail::BodyRec& b);
  void ReAddBody(physics_detail::BodyRec& b);
  void SyncJoints();
  void DropConstraint(physics_detail::JointRec& j);
  void BuildConstraint(physics_detail::JointRec& j, physics_detail::BodyRec& a,
                       physics_detail::BodyRec& b);
  [[nodiscard]] int32_t OwnerBodyOf(const Object& o) const;
  void RefreshDescendants(const Object& bodyObject);
  [[nodiscard]] int32_t ColliderSlotOf(const btCollisionObject* o, int childIndex) const;
  [[nodiscard]] Vec3 VelocityOf(const physics_detail::ColliderRec& r) const;
  [[nodiscard]] bool DynamicSide(const physics_detail::ColliderRec& r) const;
  void CollectTouches();
  void AddTouch(const btPersistentManifold* m, int32_t s0, int32_t s1, bool near);
  void BuildEvents();
  void Dispatch();
  [[nodiscard]] Collider* ExistingCollider(uint32_t slot, uint32_t gen, HandleId id) const;
  template <class F>
  void Deliver(uint8_t handlers, uint32_t slot, uint32_t gen, uint32_t otherSlot, uint32_t otherGen,
               HandleId other, F&& call);
};

}  // namespace engine
