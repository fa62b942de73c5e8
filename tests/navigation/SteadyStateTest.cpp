// Walking, re-planning, asking about paths and following a moving obstacle allocate nothing
// once warm: neither through operator new nor through the navigation library's allocator.
#include <gtest/gtest.h>
#include <recastnavigation/DetourAlloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "NavFixture.h"
#include "engine/Object.h"
#include "engine/navigation/NavMeshObstacle.h"

namespace {
std::atomic<uint64_t> g_allocations{0};

void* Count(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* CountDetour(size_t size, dtAllocHint) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
}  // namespace

void* operator new(std::size_t size) { return Count(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace navtest {
namespace {

using engine::Vec3;

// Counts the navigation library's allocations for one scope. The library offers no way to
// read the functions it has, so the scope's end puts back its own defaults (what null asks
// for), also when an assertion leaves the test early.
struct CountedDetourAllocations {
  CountedDetourAllocations() { dtAllocSetCustom(CountDetour, std::free); }
  ~CountedDetourAllocations() { dtAllocSetCustom(nullptr, nullptr); }
  CountedDetourAllocations(const CountedDetourAllocations&) = delete;
  CountedDetourAllocations& operator=(const CountedDetourAllocations&) = delete;
};

TEST_F(NavFixture, SteadyStateAllocatesNothing) {
  const CountedDetourAllocations counted;
  AddObstacle({0, 1, 0}, {1, 2, 8});
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < 20; ++i) {
    agents.push_back(MakeAgent({-8, 0, -9.f + 0.9f * i}, 0.3f));
    ASSERT_TRUE(agents.back()->SetDestination({8, 0, 9.f - 0.9f * i}));
  }
  engine::Object* player = world.CreateObject("player");
  player->AddComponent<engine::NavMeshObstacle>();
  engine::NavMeshPath path;
  path.corners.reserve(64);
  Run(0.5f);  // warm: crowd buffers, scratch vectors

  const uint64_t before = g_allocations.load();
  ASSERT_GT(before, 0u);  // the counters see the warm-up
  for (int frame = 0; frame < 120; ++frame) {
    world.Step(kFrame);
    engine::NavMeshAgent* a = agents[frame % agents.size()];
    (void)a->SetDestination({frame % 2 ? 7.f : -7.f, 0, static_cast<float>(frame % 9) - 4});
    (void)a->RemainingDistance();
    a->GetPath(path);
    a->SetIsStopped(frame % 3 == 0);
    player->GetTransform().SetPosition({0.05f * static_cast<float>(frame % 40) - 1.f, 0, 0});
  }
  EXPECT_EQ(g_allocations.load() - before, 0u);
}

}  // namespace
}  // namespace navtest
