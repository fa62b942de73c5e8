// What a busy scene does all the time — spawning and removing objects, stacking them one at a
// time under a holder, arranging delayed calls that capture a few values — asks the heap for
// nothing once warm, and a scene that grows past every earlier size asks it rarely, not for each
// new object. Counted by this test binary's own operator new.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/AssetDatabase.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {
std::atomic<uint64_t> g_allocations{0};

void* Counted(std::size_t size) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* CountedAligned(std::size_t size, std::align_val_t al) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<std::size_t>(al);
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}
void* OrThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

// Every form, so that whatever a sanitizer's runtime would supply matches these (malloc, free).
void* operator new(std::size_t size) { return OrThrow(Counted(size)); }
void* operator new[](std::size_t size) { return OrThrow(Counted(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new(std::size_t size, std::align_val_t al) {
  return OrThrow(CountedAligned(size, al));
}
void* operator new[](std::size_t size, std::align_val_t al) {
  return OrThrow(CountedAligned(size, al));
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return CountedAligned(size, al);
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return CountedAligned(size, al);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace enginetest {
namespace {

using engine::Object;

uint64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }

// Arranges a call that captures more than a pointer or two (a handle, a flag, a count) each
// frame; the call counts itself on its target.
class Scheduling : public engine::Component {
 public:
  int calls = 0;
  void Update() override {
    const engine::Ref<Object> self(&GetObject());
    const bool packed = true;
    const int amount = 3;
    DelayedCall(0.01f, [this, self, packed, amount] {
      if (self.Get() && packed) calls += amount;
    });
  }
};

// Listens with one of its methods while it lives, as a spawned customer or upgrade does.
class Listening : public engine::Component {
 public:
  static engine::Action<int>& Heard() {
    static engine::Action<int> action;
    return action;
  }
  int sum = 0;
  void OnEnable() override { Heard().Add(this, &Listening::Hear); }
  void OnDisable() override { Heard().Remove(this, &Listening::Hear); }
  void Hear(int v) { sum += v; }
};

// A list read from the template into every copy, as a candy's colours are.
class Palette : public engine::Component {
 public:
  std::vector<engine::Vec4, engine::StorageAllocator<engine::Vec4>> colours;
};

class SteadyAllocationTest : public EngineFixture {};

TEST_F(SteadyAllocationTest, DelayedCallsCapturingAFewValuesAllocateNothingOnceWarm) {
  Object* o = world.CreateObject("Scheduler");
  auto* s = o->AddComponent<Scheduling>();
  Frames(30);  // warm: the scheduler's slots exist
  const uint64_t before = Allocations();
  const int callsBefore = s->calls;
  Frames(120);
  EXPECT_EQ(Allocations() - before, 0u);
  EXPECT_EQ(s->calls - callsBefore, 120 * 3);
}

TEST_F(SteadyAllocationTest, StacksFillingOneAtATimeAllocateNothingOnceWarm) {
  // A stack takes its items one by one, then goes with them; the next stack does the same.
  auto cycle = [&](int items) {
    Object* stack = world.CreateObject("Stack");
    for (int i = 0; i < items; ++i) {
      Object* item = world.CreateObject("Item");
      item->AddComponent<Quiet>();
      item->SetParent(stack);
    }
    Frames(1);
    EXPECT_EQ(stack->ChildCount(), static_cast<size_t>(items));
    world.Destroy(stack);
    Frames(1);
  };
  for (int items : {40, 10, 25}) cycle(items);  // warm
  const uint64_t before = Allocations();
  for (int round = 0; round < 5; ++round)
    for (int items : {10, 40, 25, 3}) cycle(items);
  EXPECT_EQ(Allocations() - before, 0u);
}

TEST_F(SteadyAllocationTest, AScenePastEveryEarlierSizeAsksTheHeapRarely) {
  // Warm with a few objects, then twenty times as many at once: the new objects, components,
  // lists and calls come from room taken in large pieces, not one request each.
  std::vector<Object*> made;
  auto spawn = [&](int count) {
    for (int i = 0; i < count; ++i) {
      Object* o = world.CreateObject("Crate");
      o->AddComponent<Quiet>();
      o->AddComponent<Scheduling>();
      made.push_back(o);
      if (i % 4 != 0) o->SetParent(made[made.size() - 1 - static_cast<size_t>(i % 4)]);
    }
    Frames(2);
  };
  made.reserve(1000);
  spawn(40);
  const uint64_t before = Allocations();
  spawn(800);
  // Four new things an object (itself, two components, a child list) and a delayed call each
  // frame: thousands without the chunks; a few dozen requests for the world's own lists.
  EXPECT_LT(Allocations() - before, 100u);
}

TEST_F(SteadyAllocationTest,
       ListenersSubscribingWithAMethodOrACapturingLambdaAllocateNothingOnceWarm) {
  auto cycle = [&] {
    std::array<Object*, 6> made{};
    for (Object*& o : made) {
      o = world.CreateObject("Listener");
      o->AddComponent<Listening>();
    }
    const double weight = 2.0;
    int lambdaSum = 0;
    const uint64_t id = Listening::Heard().Add([&lambdaSum, weight, &made](int v) {
      lambdaSum += static_cast<int>(v * weight) + static_cast<int>(made.size());
    });
    Listening::Heard().Invoke(5);
    Listening::Heard().Remove(id);
    EXPECT_EQ(lambdaSum, 16);
    for (Object* o : made) {
      EXPECT_EQ(o->GetComponent<Listening>()->sum, 5);
      world.Destroy(o);
    }
    Frames(1);
  };
  cycle();
  cycle();  // warm
  const uint64_t before = Allocations();
  for (int i = 0; i < 10; ++i) cycle();
  EXPECT_EQ(Allocations() - before, 0u);
  EXPECT_FALSE(Listening::Heard().HasListeners());
}

TEST_F(SteadyAllocationTest, TemplateCopiesWithAListFieldAllocateNothingOnceWarm) {
  world.Registry().Component<Palette>("Palette").Field("colours", &Palette::colours);
  const engine::TemplateRef candy(&world.Assets().AddTemplate("Candy", engine::Json::parse(R"({
    "name": "Candy", "components": [{"type": "Palette", "colours": [[1, 0, 0, 1], [0, 1, 0, 1],
      [0, 0, 1, 1], [1, 1, 0, 1], [0, 1, 1, 1], [1, 0, 1, 1]]}]})")));
  auto cycle = [&] {
    std::array<Object*, 4> made{};
    for (Object*& o : made) o = world.Instantiate(candy);
    Frames(1);
    for (Object* o : made) {
      const auto* palette = o->GetComponent<Palette>();
      EXPECT_EQ(palette->colours.size(), 6u);
      EXPECT_EQ(palette->colours[2], engine::Vec4(0.f, 0.f, 1.f, 1.f));
      world.Destroy(o);
    }
    Frames(1);
  };
  cycle();
  cycle();  // warm: the world's own lists have grown to the set's size
  const uint64_t before = Allocations();
  for (int i = 0; i < 10; ++i) cycle();
  EXPECT_EQ(Allocations() - before, 0u);
}

TEST_F(SteadyAllocationTest, BodiesMeetingMorePartnersThanEverBeforeAskTheHeapRarely) {
  // A crowd packed tighter than any before (a queue at the till, a heap of coins): every body
  // touches more others than any earlier occupant of its slot, so each pair list outgrows its
  // room, and slots past the old peak are made. That room comes in large pieces, not one
  // request per list or slot.
  engine::PhysicsWorld& physics = world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
  auto crowd = [&](int count) {
    std::vector<Object*> made;
    for (int i = 0; i < count; ++i) {
      Object* o = world.CreateObject("Walker");
      o->GetTransform().SetPosition(engine::Vec3(0.01f * static_cast<float>(i), 0.f, 0.f));
      auto* sphere = o->AddComponent<engine::SphereCollider>();
      sphere->SetRadius(1.f);
      sphere->SetTrigger(true);
      o->AddComponent<engine::Rigidbody>()->SetKinematic(true);
      made.push_back(o);
    }
    Frames(3);
    return made;
  };
  for (Object* o : crowd(4)) world.Destroy(o);
  Frames(2);
  const uint64_t before = Allocations();
  const std::vector<Object*> packed = crowd(40);
  const uint64_t asked = Allocations() - before;
  EXPECT_EQ(packed.size(), 40u);
  EXPECT_EQ(physics.TriggerOverlapsLastStep(), 40u * 39u / 2u);
  // Forty new slots and forty lists each growing six times: hundreds one by one; a few dozen
  // for the step's own lists and the vector above.
  EXPECT_LT(asked, 80u);
}

}  // namespace
}  // namespace enginetest
