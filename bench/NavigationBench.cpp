// Navigation: the cost of one path query, of one crowd frame with 10, 50 and 200 walking agents,
// and of baking the walkable mesh, on a 40 x 40 store with a few machines and shelves. Beside
// our crowd frame, the same scene (the same mesh, agents, targets and crowd settings) driven
// directly on DetourCrowd (BM_NavCrowdFrameRawDetour), for the cost of our layer over it.
#include <benchmark/benchmark.h>

// The benchmark binary sees the navigation module once it links it.
#if __has_include(<engine/navigation/NavigationSystem.h>)
#include <engine/Object.h>
#include <engine/Random.h>
#include <engine/World.h>
#include <engine/navigation/NavMesh.h>
#include <engine/navigation/NavMeshAgent.h>
#include <engine/navigation/NavigationSystem.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <memory>
#include <vector>

// The mesh's library objects, so that the raw crowd walks the very mesh ours does.
#include "../engine/navigation/src/NavMeshImpl.h"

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

// The same crowd written directly on DetourCrowd, with the settings our agents get: the crowd's
// capacity and avoidance quality, each agent's radius, speed, acceleration, query ranges and
// steering flags (avoidance only with neighbours near), and the same turn 0.6 units short of the
// target.
void BM_NavCrowdFrameRawDetour(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const engine::NavMeshBuildSettings settings;
  auto mesh = engine::NavMesh::Bake(StoreGeometry(), settings);
  if (!mesh) {
    state.SkipWithError(mesh.error().c_str());
    return;
  }
  const engine::NavMesh::Impl& m = (*mesh)->GetImpl();
  const float* extents = engine::Ptr(settings.queryExtents);
  dtCrowd* crowd = dtAllocCrowd();
  const int capacity = count <= settings.maxAgents ? settings.maxAgents : 2 * settings.maxAgents;
  crowd->init(capacity, settings.agentRadius, m.mesh);
  dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  crowd->setObstacleAvoidanceParams(0, &avoid);
  const engine::NavMeshAgent defaults;
  dtCrowdAgentParams params{};
  params.radius = defaults.radius;
  params.height = defaults.height;
  params.maxAcceleration = defaults.acceleration;
  params.maxSpeed = defaults.speed;
  params.collisionQueryRange = params.radius * 12.f;
  params.pathOptimizationRange = params.radius * 30.f;
  params.separationWeight = 0.f;
  constexpr unsigned char kSteer =
      DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  params.updateFlags = kSteer;

  struct Target {
    dtPolyRef ref = 0;
    float pos[3] = {0, 0, 0};
  };
  const auto nearest = [&](const Vec3& p) {
    Target t;
    t.ref = m.Nearest(engine::Ptr(p), extents, t.pos);
    return t;
  };
  const std::vector<Vec3> starts = Points(count, 11), ends = Points(count, 13);
  std::vector<Target> from(count), to(count);
  std::vector<int> index(count);
  std::vector<bool> outward(count, true);
  for (int i = 0; i < count; ++i) {
    from[i] = nearest(starts[i]);
    to[i] = nearest(ends[i]);
    index[i] = crowd->addAgent(from[i].pos, &params);
    crowd->requestMoveTarget(index[i], to[i].ref, to[i].pos);
  }
  const auto frame = [&] {
    for (int i = 0; i < count; ++i) {
      const dtCrowdAgent* ag = crowd->getAgent(index[i]);
      params.updateFlags = ag->nneis > 0 ? kSteer | DT_CROWD_OBSTACLE_AVOIDANCE : kSteer;
      crowd->updateAgentParameters(index[i], &params);
    }
    crowd->update(kFrame, nullptr);
    for (int i = 0; i < count; ++i) {
      const dtCrowdAgent* ag = crowd->getAgent(index[i]);
      const Target& goal = outward[i] ? to[i] : from[i];
      if (dtVdist(ag->npos, goal.pos) > 0.6f) continue;
      outward[i] = !outward[i];
      const Target& next = outward[i] ? to[i] : from[i];
      crowd->requestMoveTarget(index[i], next.ref, next.pos);
    }
  };
  for (int i = 0; i < 10; ++i) frame();
  for (auto _ : state) frame();
  state.SetItemsProcessed(state.iterations() * count);
  dtFreeCrowd(crowd);
}
BENCHMARK(BM_NavCrowdFrameRawDetour)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
