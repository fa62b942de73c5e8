// The scenes of BM_PhysicsStepResting and BM_PhysicsStepMoving written directly on Bullet, the
// yardstick for what our physics layer adds to a step. Everything Bullet sees is the same: the
// collision configuration, dispatcher, dynamic-tree broadphase and sequential-impulse solver, one
// fixed 0.02 s step without sub-steps, the shapes as our colliders size them (boxes by local
// scaling and margin, capsules by local scaling), masses, damping, sleeping thresholds, static
// objects asleep and only active boxes refreshed. The trigger work is the same as ours: pairs with
// a zone skip Bullet's narrow phase for a yes/no overlap test (GJK on the cores, then the margins;
// two sleeping objects keep last step's answer), the overlapping pairs are kept as a sorted list
// and merged with last step's into enter, stay and exit, delivered to a listener on each side
// that has one. Awake bodies write their poses back to a plain array, and the walkers set their
// velocities before each step as the Walker component does.
//
// The counters let the two be compared for equal work: awake bodies, contact manifolds holding
// points, trigger overlaps and trigger events, per step. The *Contacts variants also keep the
// collision-enter bookkeeping our step does for solid pairs (a pair touches within 0.01 units
// and keeps touching while its manifold has points; a new one is an enter), which the trigger
// comparison leaves out.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;  // seconds
constexpr int kTriggers = 50;
constexpr float kBoxMargin = 0.04f;  // world units, as our box colliders use

// What a zone does with its notifications: counts them. Virtual, as a handler would be.
class Listener {
 public:
  virtual ~Listener() = default;
  virtual void OnEnter(int other) = 0;
  virtual void OnStay(int other) = 0;
  virtual void OnExit(int other) = 0;
};

class ZoneListener final : public Listener {
 public:
  void OnEnter(int) override { ++events; }
  void OnStay(int) override { ++events; }
  void OnExit(int) override { ++events; }
  long events = 0;
};

struct Pose {
  btVector3 position;
  btQuaternion rotation;
};

class RawScene;

// Pairs with a trigger go to the scene's overlap test instead of Bullet's narrow phase.
class RawDispatcher : public btCollisionDispatcher {
 public:
  RawDispatcher(btCollisionConfiguration* config, RawScene& s)
      : btCollisionDispatcher(config), scene(s) {
    setNearCallback(&RawDispatcher::Near);
  }
  RawScene& scene;

 private:
  static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
};

class RawScene {
 public:
  RawScene(int bodies, bool moving, bool contacts) : contacts_(contacts) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<RawDispatcher>(config_.get(), *this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get());
    world_->setGravity(btVector3(0, -9.81f, 0));
    world_->setForceUpdateAllAabbs(false);

    const float side = std::ceil(std::sqrt(static_cast<float>(bodies)));
    const float spacing = 1.5f;
    const float half = side * spacing * 0.5f + 5.f;
    AddStatic(Box(btVector3(half, 0.5f, half)), btVector3(0, -0.5f, 0), false);
    for (int i = 0; i < kTriggers; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kTriggers;
      const float r = (half - 5.f) * 0.7f;
      const int id = AddStatic(Box(btVector3(1.5f, 0.5f, 1.5f)),
                               btVector3(r * std::cos(a), 0.5f, r * std::sin(a)), true);
      zones_.push_back(std::make_unique<ZoneListener>());
      listeners_[static_cast<size_t>(id)] = zones_.back().get();
    }
    for (int i = 0; i < bodies; ++i) {
      const float x = (static_cast<float>(i % static_cast<int>(side)) - side * 0.5f) * spacing;
      const float z = (static_cast<float>(i / static_cast<int>(side)) - side * 0.5f) * spacing;
      if (moving) {
        auto capsule = std::make_unique<btCapsuleShape>(1.f, 2.f);
        capsule->setLocalScaling(btVector3(0.3f, 0.6f, 0.3f));  // radius 0.3, height 1.8
        btRigidBody* b = AddBody(capsule.get(), btVector3(x, 0.9f, z), true);
        shapes_.push_back(std::move(capsule));
        walkers_.push_back({b, static_cast<float>(i)});
      } else {
        AddBody(Box(btVector3(0.25f, 0.25f, 0.25f)), btVector3(x, 0.5f, z), false);
      }
    }
    poses_.resize(rigid_.size());
    previous_.reserve(256);
    current_.reserve(256);
    touching_.reserve(2048);
    touchingNow_.reserve(2048);
    for (int i = 0; i < 300; ++i) Step();  // settle (resting bodies fall asleep)
  }

  ~RawScene() {
    for (auto& b : rigid_) world_->removeRigidBody(b.get());
    for (auto& o : statics_) world_->removeCollisionObject(o.get());
  }

  // One frame: the walkers' velocities, Bullet's step, poses back, trigger notifications.
  void Step() {
    for (Walker& w : walkers_) {
      w.phase += kStep;
      const float vy = w.body->getLinearVelocity().y();
      w.body->setLinearVelocity(btVector3(3.f * std::cos(w.phase), vy, 3.f * std::sin(w.phase)));
      w.body->activate(true);
    }
    current_.clear();
    world_->stepSimulation(kStep, 0);
    for (size_t i = 0; i < rigid_.size(); ++i) {
      const btRigidBody& b = *rigid_[i];
      if (!b.isActive()) continue;
      poses_[i] = {b.getWorldTransform().getOrigin(), b.getWorldTransform().getRotation()};
    }
    // A new zone is awake for its first step only (as ours: static triggers wake when moved).
    if (freshZones_) {
      for (auto& o : statics_)
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)
          o->forceActivationState(ISLAND_SLEEPING);
      freshZones_ = false;
    }
    std::sort(current_.begin(), current_.end());
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
      if (j == current_.size() || (i < previous_.size() && previous_[i] < current_[j])) {
        Tell(previous_[i++], &Listener::OnExit);
      } else if (i == previous_.size() || current_[j] < previous_[i]) {
        Tell(current_[j], &Listener::OnEnter);
        Tell(current_[j++], &Listener::OnStay);
      } else {
        Tell(current_[j], &Listener::OnStay);
        ++i;
        ++j;
      }
    }
    std::swap(previous_, current_);
    if (contacts_) Contacts();
  }

  // Solid pairs touching after the step, by id, merged with last step's to find the new ones.
  void Contacts() {
    touchingNow_.clear();
    for (int m = 0; m < dispatcher_->getNumManifolds(); ++m) {
      const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
      const int points = manifold->getNumContacts();
      if (points == 0) continue;
      const int a = manifold->getBody0()->getUserIndex();
      const int b = manifold->getBody1()->getUserIndex();
      const uint64_t key =
          (static_cast<uint64_t>(std::min(a, b)) << 32) | static_cast<uint32_t>(std::max(a, b));
      bool near = false;
      for (int p = 0; p < points && !near; ++p)
        near = manifold->getContactPoint(p).getDistance() <= 0.01f;
      if (!near && !std::binary_search(touching_.begin(), touching_.end(), key)) continue;
      touchingNow_.push_back(key);
    }
    if (!std::is_sorted(touchingNow_.begin(), touchingNow_.end()))
      std::sort(touchingNow_.begin(), touchingNow_.end());
    size_t i = 0;
    for (const uint64_t key : touchingNow_) {
      while (i < touching_.size() && touching_[i] < key) ++i;
      if (i == touching_.size() || touching_[i] != key) ++enters_;
    }
    std::swap(touching_, touchingNow_);
  }

  // Records the pair when the two overlap; two sleeping objects keep last step's answer.
  void TestTrigger(const btCollisionObject* a, const btCollisionObject* b) {
    const int ia = a->getUserIndex(), ib = b->getUserIndex();
    const uint64_t key =
        (static_cast<uint64_t>(std::min(ia, ib)) << 32) | static_cast<uint32_t>(std::max(ia, ib));
    bool touching;
    if (!a->isActive() && !b->isActive()) {
      touching = std::binary_search(previous_.begin(), previous_.end(), key);
    } else {
      const auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
      const auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
      btGjkEpaSolver2::sResults res;
      const btVector3 guess =
          b->getWorldTransform().getOrigin() - a->getWorldTransform().getOrigin();
      touching = btGjkEpaSolver2::Distance(sa, a->getWorldTransform(), sb, b->getWorldTransform(),
                                           guess, res)
                     ? res.distance < sa->getMargin() + sb->getMargin()
                     : true;
    }
    if (touching) current_.push_back(key);
  }

  [[nodiscard]] long Events() const {
    long n = 0;
    for (const auto& z : zones_) n += z->events;
    return n;
  }
  [[nodiscard]] size_t Overlaps() const { return previous_.size(); }
  [[nodiscard]] int Awake() const {
    int n = 0;
    for (const auto& b : rigid_) n += b->isActive() ? 1 : 0;
    return n;
  }
  [[nodiscard]] int Manifolds() const {
    int n = 0;
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i)
      n += dispatcher_->getManifoldByIndexInternal(i)->getNumContacts() > 0 ? 1 : 0;
    return n;
  }

 private:
  struct Walker {
    btRigidBody* body;
    float phase;  // seconds
  };

  // A box as our box collider makes it: a unit box scaled to the half extents, its margin the
  // default or half the thinnest half extent.
  btBoxShape* Box(const btVector3& halfExtents) {
    auto box = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
    box->setLocalScaling(halfExtents);
    box->setMargin(std::min(kBoxMargin, 0.5f * halfExtents[halfExtents.minAxis()]));
    btBoxShape* p = box.get();
    shapes_.push_back(std::move(box));
    return p;
  }

  int AddStatic(btCollisionShape* shape, const btVector3& at, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    const int id = NextId();
    o->setUserIndex(id);
    world_->addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // Static objects sleep, so Bullet leaves them alone against sleeping bodies; a zone is awake
    // for its first step to be tested once.
    o->forceActivationState(trigger ? ACTIVE_TAG : ISLAND_SLEEPING);
    statics_.push_back(std::move(o));
    return id;
  }

  btRigidBody* AddBody(btCollisionShape* shape, const btVector3& at, bool character) {
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(1.f, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, shape, inertia);
    auto b = std::make_unique<btRigidBody>(info);
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    b->setInterpolationWorldTransform(b->getWorldTransform());
    b->setDamping(0.f, 0.05f);
    b->setSleepingThresholds(0.2f, 0.25f);
    if (character) b->setAngularFactor(btVector3(0, 0, 0));
    b->setUserIndex(NextId());
    world_->addRigidBody(b.get());
    b->setGravity(btVector3(0, -9.81f, 0));
    if (character) {
      b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      b->forceActivationState(ACTIVE_TAG);
      b->setDeactivationTime(0.f);
    }
    btRigidBody* p = b.get();
    rigid_.push_back(std::move(b));
    return p;
  }

  int NextId() {
    listeners_.push_back(nullptr);
    return static_cast<int>(listeners_.size() - 1);
  }

  // Calls the listeners of both sides of a pair, each told about the other.
  void Tell(uint64_t key, void (Listener::*what)(int)) {
    const int a = static_cast<int>(key >> 32), b = static_cast<int>(key & 0xffffffffu);
    if (Listener* l = listeners_[static_cast<size_t>(a)]) (l->*what)(b);
    if (Listener* l = listeners_[static_cast<size_t>(b)]) (l->*what)(a);
  }

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<RawDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::vector<std::unique_ptr<btRigidBody>> rigid_;
  std::vector<Pose> poses_;
  std::vector<Walker> walkers_;
  std::vector<std::unique_ptr<ZoneListener>> zones_;
  std::vector<Listener*> listeners_;              // by object id; null where nothing listens
  std::vector<uint64_t> previous_, current_;      // overlapping pairs by id, sorted after the step
  std::vector<uint64_t> touching_, touchingNow_;  // solid pairs touching, sorted
  long enters_ = 0;
  bool contacts_;
  bool freshZones_ = true;
};

void RawDispatcher::Near(btBroadphasePair& pair, btCollisionDispatcher& d,
                         const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (!a->hasContactResponse() || !b->hasContactResponse()) {
    static_cast<RawDispatcher&>(d).scene.TestTrigger(a, b);
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

void Run(benchmark::State& state, bool moving, bool contacts) {
  const int n = static_cast<int>(state.range(0));
  RawScene scene(n, moving, contacts);
  const long eventsBefore = scene.Events();
  for (auto _ : state) scene.Step();
  const auto steps = static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
  state.counters["awake"] = scene.Awake();
  state.counters["manifolds"] = scene.Manifolds();
  state.counters["overlaps"] = static_cast<double>(scene.Overlaps());
  state.counters["events_per_step"] = static_cast<double>(scene.Events() - eventsBefore) / steps;
}

void BM_RawBulletStepResting(benchmark::State& state) { Run(state, false, false); }
void BM_RawBulletStepMoving(benchmark::State& state) { Run(state, true, false); }
void BM_RawBulletStepRestingContacts(benchmark::State& state) { Run(state, false, true); }
void BM_RawBulletStepMovingContacts(benchmark::State& state) { Run(state, true, true); }

}  // namespace

BENCHMARK(BM_RawBulletStepResting)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletStepMoving)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletStepRestingContacts)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletStepMovingContacts)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
