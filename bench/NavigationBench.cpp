// Navigation: the cost of one path query, of one crowd frame with 10, 50 and 200 walking agents,
// and of baking the walkable mesh, on a 40 x 40 store with a few machines and shelves.
#include <benchmark/benchmark.h>

// The benchmark binary sees the navigation module once it links it.
#if __has_include(<engine/navigation/NavigationSystem.h>)
#include <engine/Object.h>
#include <engine/Random.h>
#include <engine/World.h>
#include <engine/navigation/NavMesh.h>
#include <engine/navigation/NavMeshAgent.h>
#include <engine/navigation/NavigationSystem.h>

#include <memory>
#include <vector>

namespace {

using engine::Vec3;

constexpr float kFrame = 1.f / 60.f;  // seconds

// A 40 x 40 floor (top at y = 0) with six obstacles: two rows of machines and a counter.
engine::NavMeshGeometry StoreGeometry() {
  engine::NavMeshGeometry g;
  g.AddBox({0, -0.1f, 0}, {40, 0.2f, 40}, true);
  for (float x : {-10.f, 0.f, 10.f}) {
    g.AddBox({x, 1, -8}, {4, 2, 3}, false);
    g.AddBox({x, 1, 8}, {3, 2, 6}, false);
  }
  g.AddBox({0, 0.6f, 16}, {12, 1.2f, 1}, false);
  return g;
}

// Points spread over the floor, clear of the obstacles' middles (the mesh picks the nearest).
std::vector<Vec3> Points(int count, uint32_t seed) {
  engine::Random random(seed);
  std::vector<Vec3> points;
  for (int i = 0; i < count; ++i)
    points.emplace_back(random.Range(-19.f, 19.f), 0.f, random.Range(-19.f, 19.f));
  return points;
}

void BM_NavMeshBake(benchmark::State& state) {
  const engine::NavMeshGeometry g = StoreGeometry();
  for (auto _ : state) {
    auto mesh = engine::NavMesh::Bake(g, {});
    benchmark::DoNotOptimize(mesh.ok() ? mesh->get() : nullptr);
  }
}
BENCHMARK(BM_NavMeshBake)->Unit(benchmark::kMillisecond);

// Nearest points, the corridor and its corners between two points of the floor.
void BM_NavPathQuery(benchmark::State& state) {
  auto baked = engine::NavMesh::Bake(StoreGeometry(), {});
  if (!baked) {
    state.SkipWithError(("the store does not bake: " + baked.error()).c_str());
    return;
  }
  const std::unique_ptr<engine::NavMesh> mesh = std::move(*baked);
  const std::vector<Vec3> points = Points(256, 7);
  engine::NavMeshPath path;
  path.corners.reserve(64);
  size_t i = 0;
  for (auto _ : state) {
    const Vec3& from = points[i % points.size()];
    const Vec3& to = points[(i * 7 + 3) % points.size()];
    benchmark::DoNotOptimize(mesh->CalculatePath(from, to, path));
    ++i;
  }
}
BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);

// One frame of a walking crowd: every agent crosses the store between two far points, and on
// arrival sets off to the other (that re-plan is part of the cost).
void BM_NavCrowdFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::World world;
  auto& nav = engine::NavigationSystem::Of(world);
  nav.ExtraGeometry() = StoreGeometry();
  nav.RequestBake();
  const std::vector<Vec3> starts = Points(count, 11), ends = Points(count, 13);
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < count; ++i) {
    engine::Object* o = world.CreateObject("agent");
    o->GetTransform().SetPosition(starts[i]);
    auto* agent = o->AddComponent<engine::NavMeshAgent>();
    agent->stoppingDistance = 0.5f;
    (void)agent->SetDestination(ends[i]);
    agents.push_back(agent);
  }
  std::vector<bool> outward(count, true);
  for (int i = 0; i < 10; ++i) world.Step(kFrame);
  for (auto _ : state) {
    world.Step(kFrame);
    for (int i = 0; i < count; ++i) {
      engine::NavMeshAgent* a = agents[i];
      if (glm::distance(a->GetTransform().Position(), a->Destination()) > 0.6f) continue;
      outward[i] = !outward[i];
      (void)a->SetDestination(outward[i] ? ends[i] : starts[i]);
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NavCrowdFrame)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
