// Cost of one physics step (one World::Step of 0.02 s) with N dynamic bodies on a floor and
// 50 static trigger zones, the bodies either at rest (asleep after settling) or walking about
// like characters driven by velocity every step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <engine/Object.h>
#include <engine/World.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/CapsuleCollider.h>
#include <engine/physics/Joint.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>

#include "AllocationCounter.h"

namespace {

constexpr float kStep = 0.02f;  // seconds
constexpr int kTriggers = 50;

// Walks in a circle at 3 world units per second, setting the body's velocity each step.
class Walker : public engine::Component {
 public:
  void FixedUpdate() override {
    phase += kStep;
    const float vy = body->Velocity().y;
    body->SetVelocity(engine::Vec3(3.f * std::cos(phase), vy, 3.f * std::sin(phase)));
  }
  engine::Rigidbody* body = nullptr;
  float phase = 0.f;  // seconds
};

// Counts trigger notifications so that their dispatch is part of the cost.
class ZoneCounter : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider&) override { ++events; }
  void OnTriggerStay(engine::Collider&) override { ++events; }
  void OnTriggerExit(engine::Collider&) override { ++events; }
  long events = 0;
};

struct Scene {
  explicit Scene(int bodies, bool moving) {
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    const float side = std::ceil(std::sqrt(static_cast<float>(bodies)));
    const float spacing = 1.5f;  // world units between neighbours
    const float half = side * spacing * 0.5f + 5.f;
    engine::Object* floor = world.CreateObject("Floor");
    floor->GetTransform().SetPosition(engine::Vec3(0, -0.5f, 0));
    floor->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(2 * half, 1.f, 2 * half));
    for (int i = 0; i < kTriggers; ++i) {
      engine::Object* z = world.CreateObject("Zone");
      const float a = 6.2831853f * static_cast<float>(i) / kTriggers;
      const float r = (half - 5.f) * 0.7f;  // a ring of zones among the bodies
      z->GetTransform().SetPosition(engine::Vec3(r * std::cos(a), 0.5f, r * std::sin(a)));
      auto* box = z->AddComponent<engine::BoxCollider>();
      box->SetSize(engine::Vec3(3.f, 1.f, 3.f));
      box->SetTrigger(true);
      zones.push_back(z->AddComponent<ZoneCounter>());
    }
    for (int i = 0; i < bodies; ++i) {
      engine::Object* o = world.CreateObject("Body");
      const float x = (static_cast<float>(i % static_cast<int>(side)) - side * 0.5f) * spacing;
      const float z = (static_cast<float>(i / static_cast<int>(side)) - side * 0.5f) * spacing;
      o->GetTransform().SetPosition(engine::Vec3(x, moving ? 0.f : 0.5f, z));
      auto* rb = o->AddComponent<engine::Rigidbody>();
      if (moving) {
        auto* c = o->AddComponent<engine::CapsuleCollider>();
        c->SetCenter(engine::Vec3(0, 0.9f, 0));
        c->SetRadius(0.3f);
        c->SetHeight(1.8f);
        rb->SetFreezeRotation(true);
        rb->SetNeverSleeps(true);
        auto* w = o->AddComponent<Walker>();
        w->body = rb;
        w->phase = static_cast<float>(i);
      } else {
        o->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(0.5f));
      }
      rigidbodies.push_back(rb);
    }
    for (int i = 0; i < 300; ++i) world.Step(kStep);  // settle (resting bodies fall asleep)
  }
  [[nodiscard]] long Events() const {
    long n = 0;
    for (const ZoneCounter* z : zones) n += z->events;
    return n;
  }
  engine::World world;
  std::vector<ZoneCounter*> zones;
  std::vector<engine::Rigidbody*> rigidbodies;
};

void Run(benchmark::State& state, bool moving) {
  const int n = static_cast<int>(state.range(0));
  Scene scene(n, moving);
  const long eventsBefore = scene.Events();
  const uint64_t allocationsBefore = AllocationCount();
  for (auto _ : state) scene.world.Step(kStep);
  state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - allocationsBefore) /
                                       static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
  const engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(scene.world);
  // Colliders and bodies the step looked at again (resting ones stay out of it).
  state.counters["synced_per_step"] = static_cast<double>(physics.SyncedLastStep());
  // The same work as the raw-Bullet scene (RawBulletBench.cpp) reports.
  int awake = 0;
  for (const engine::Rigidbody* rb : scene.rigidbodies) awake += rb->IsSleeping() ? 0 : 1;
  state.counters["awake"] = awake;
  state.counters["manifolds"] = static_cast<double>(physics.ContactPairsLastStep());
  state.counters["overlaps"] = static_cast<double>(physics.TriggerOverlapsLastStep());
  state.counters["events_per_step"] =
      static_cast<double>(scene.Events() - eventsBefore) / static_cast<double>(state.iterations());
}

// N figures falling as ragdolls: a torso with four limbs jointed to it, all simulated, pushed
// forward once. Each iteration is one step of the fall (a new set of figures every 100 steps,
// outside the timing); allocs_per_frame must read 0 once the joints have taken hold.
struct Ragdolls {
  explicit Ragdolls(int figures) {
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    engine::Object* floor = world.CreateObject("Floor");
    floor->GetTransform().SetPosition(engine::Vec3(0, -0.5f, 0));
    floor->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(400.f, 1.f, 400.f));
    for (int i = 0; i < figures; ++i) {
      engine::Object* figure = world.CreateObject("Figure");
      figure->GetTransform().SetPosition(
          engine::Vec3(static_cast<float>(i % 20) * 2.f, 0.f, static_cast<float>(i / 20) * 2.f));
      engine::Rigidbody* torso = Limb(figure, engine::Vec3(0, 0.6f, 0), 0.5f, nullptr);
      for (float x : {-0.35f, 0.35f})
        Limb(torso->GetObject().Parent(), engine::Vec3(x, 1.3f, 0), -0.3f, torso);
      for (float x : {-0.15f, 0.15f}) Limb(figure, engine::Vec3(x, 0.6f, 0), -0.3f, torso);
    }
  }
  engine::Rigidbody* Limb(engine::Object* parent, engine::Vec3 at, float centre,
                          engine::Rigidbody* to) {
    engine::Object* o = world.CreateObject("Limb", parent);
    o->GetTransform().SetLocalPosition(at);
    auto* c = o->AddComponent<engine::CapsuleCollider>();
    c->SetCenter(engine::Vec3(0, centre, 0));
    c->SetRadius(0.1f);
    c->SetHeight(0.6f);
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->SetMass(8.f);
    rb->AddForce(engine::Vec3(0, 0, 8.f), engine::ForceMode::Impulse);
    if (to) o->AddComponent<engine::Joint>()->connectedBody = to;
    return rb;
  }
  engine::World world;
};

void BM_PhysicsStepRagdolls(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto scene = std::make_unique<Ragdolls>(n);
  for (int i = 0; i < 3; ++i) scene->world.Step(kStep);  // the joints take hold
  int steps = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    if (++steps % 100 == 0) {
      state.PauseTiming();
      scene = std::make_unique<Ragdolls>(n);
      for (int i = 0; i < 3; ++i) scene->world.Step(kStep);
      state.ResumeTiming();
    }
    const uint64_t before = AllocationCount();
    scene->world.Step(kStep);
    allocations += AllocationCount() - before;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

void BM_PhysicsStepResting(benchmark::State& state) { Run(state, false); }
void BM_PhysicsStepMoving(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(BM_PhysicsStepResting)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepMoving)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepRagdolls)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
