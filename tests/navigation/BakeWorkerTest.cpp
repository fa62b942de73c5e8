// Re-bakes on the worker thread: the new mesh comes in at a fixed frame after the change whatever
// the worker's speed, changes during a bake are baked next, teardown waits for the worker, and
// the mesh and the run are those of a bake inside the frame. Also which changes are seen at all.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "NavFixture.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshStatic.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"

namespace navtest {
namespace {

using engine::NavigationSystem;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vec3;

constexpr int kSwap = NavigationSystem::kBakeSwapFrames;
const Vec3 kWall(0, 1, 0), kWallSize(1, 2, 12);
const Vec3 kPost(0, 1, 7.5f), kPostSize(3, 2, 1);

// Straight across the floor; long way round once the wall is in.
float Across(NavigationSystem& nav) {
  NavMeshPath path;
  if (nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, path) != NavMeshPathStatus::Complete) return -1.f;
  return path.Length();
}

class BakeWorkerTest : public NavFixture {
 protected:
  BakeWorkerTest() { world.Step(kFrame); }  // the first mesh, baked in the frame

  // The floor, with or without the wall across its middle.
  void SetWall(bool in) {
    nav.ExtraGeometry().Clear();
    nav.ExtraGeometry().AddBox({0, -0.1f, 0}, {20, 0.2f, 20}, true);
    if (in) nav.ExtraGeometry().AddBox(kWall, kWallSize, false);
    nav.RequestBake();
  }

  // Steps `frames` frames; those (1-based) at which the bake count moved.
  std::vector<int> StepsUntilIn(int frames) {
    std::vector<int> moved;
    for (int f = 1; f <= frames; ++f) {
      const int before = nav.BakeCount();
      world.Step(kFrame);
      if (nav.BakeCount() != before) moved.push_back(f);
    }
    return moved;
  }
};

TEST_F(BakeWorkerTest, TheNewMeshComesInAtTheFixedFrameWhateverTheWorkersSpeed) {
  struct Case {
    const char* name;
    int workerMs;  // the worker's delay before it bakes
    int mainMs;    // the main thread's pause after the change frame
  };
  const Case cases[] = {{"slow worker", 150, 0}, {"fast worker", 0, 150}, {"both quick", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nav.SetBakeWorkerHook(
        [ms = c.workerMs] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
    const bool wallIn = Across(nav) > 10.5f;
    const int bakes = nav.BakeCount();
    const engine::NavMesh* before = nav.Mesh();
    SetWall(!wallIn);

    world.Step(kFrame);  // sees the change
    EXPECT_TRUE(nav.BakeInFlight());
    std::this_thread::sleep_for(std::chrono::milliseconds(c.mainMs));
    for (int f = 1; f < kSwap; ++f) {
      world.Step(kFrame);
      EXPECT_EQ(nav.BakeCount(), bakes) << "frame " << f;
      EXPECT_EQ(nav.Mesh(), before);
      EXPECT_EQ(Across(nav) > 10.5f, wallIn);  // queries answer on the old mesh
    }
    world.Step(kFrame);
    EXPECT_EQ(nav.BakeCount(), bakes + 1);
    EXPECT_FALSE(nav.BakeInFlight());
    EXPECT_EQ(Across(nav) > 10.5f, !wallIn);
  }
}

TEST_F(BakeWorkerTest, AgentsWalkTheOldMeshUntilTheSwapThenGoRound) {
  engine::NavMeshAgent* agent = MakeAgent({-6, 0, 0});
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
  world.Step(kFrame);
  SetWall(true);
  NavMeshPath path;
  for (int f = 0; f < kSwap; ++f) {
    world.Step(kFrame);
    agent->GetPath(path);
    EXPECT_EQ(path.corners.size(), 2u) << "frame " << f;  // still straight at the wall
  }
  world.Step(kFrame);
  agent->GetPath(path);
  EXPECT_GE(path.corners.size(), 3u);  // round it
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Complete);
}

TEST_F(BakeWorkerTest, ChangesDuringABakeAreBakedNextTheLatestWinning) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  nav.SetBakeWorkerHook([released] { released.wait(); });
  const int bakes = nav.BakeCount();

  SetWall(true);
  world.Step(kFrame);  // the wall goes to the worker, which waits
  // Two more changes while it bakes: the post, then the post gone again and the wall moved.
  nav.ExtraGeometry().AddBox(kPost, kPostSize, false);
  nav.RequestBake();
  world.Step(kFrame);
  nav.ExtraGeometry().Clear();
  nav.ExtraGeometry().AddBox({0, -0.1f, 0}, {20, 0.2f, 20}, true);
  nav.ExtraGeometry().AddBox({0, 1, 5}, {12, 2, 1}, false);
  nav.RequestBake();
  world.Step(kFrame);
  EXPECT_EQ(nav.BakeCount(), bakes);
  release.set_value();

  // The first bake comes in at its frame; the follow-up a fixed number of frames after.
  const std::vector<int> moved = StepsUntilIn(2 * kSwap + 2);
  EXPECT_EQ(moved, (std::vector<int>{kSwap - 2, 2 * kSwap - 2}));
  EXPECT_FALSE(nav.BakeInFlight());
  // The latest input: no wall across the middle, the bar at z = 5 in.
  EXPECT_NEAR(Across(nav), 10.f, 0.05f);
  NavMeshPath path;
  ASSERT_EQ(nav.CalculatePath({0, 0, 3}, {0, 0, 7}, path), NavMeshPathStatus::Complete);
  EXPECT_GT(path.Length(), 4.5f);
}

TEST(BakeWorkerTeardownTest, AWorldGoingAwayWaitsForItsWorker) {
  std::atomic<bool> baked{false};
  {
    engine::World world;
    NavigationSystem& nav = NavigationSystem::Of(world);
    nav.ExtraGeometry().AddBox({0, -0.1f, 0}, {20, 0.2f, 20}, true);
    world.Step(kFrame);
    nav.SetBakeWorkerHook([&baked] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      baked = true;
    });
    nav.ExtraGeometry().AddBox(kWall, kWallSize, false);
    nav.RequestBake();
    world.Step(kFrame);
    ASSERT_TRUE(nav.BakeInFlight());
    EXPECT_FALSE(baked);
  }
  EXPECT_TRUE(baked);  // joined; the sanitizer build checks that nothing leaked
}

// Statics that come in during play, seen by the worker's bake and by a bake inside the frame:
// the same mesh, the same paths.
TEST(BakeWorkerPathsTest, TheSwappedMeshGivesTheInFrameBakesPaths) {
  auto build = [](engine::World& world, bool offMainThread) -> engine::Object* {
    NavigationSystem& nav = NavigationSystem::Of(world);
    nav.SetBakeOffMainThread(offMainThread);
    engine::Object* floor = world.CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.1f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({20, 0.2f, 20});
    floor->AddComponent<engine::NavMeshStatic>()->walkable = true;
    engine::Object* zone = world.CreateObject("Zone");
    zone->SetActive(false);
    for (int i = 0; i < 3; ++i) {
      engine::Object* machine = world.CreateObject("Machine", zone);
      machine->GetTransform().SetPosition({-5.f + 5.f * i, 1, 2.f * i - 2.f});
      machine->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 3});
    }
    zone->AddComponent<engine::NavMeshStatic>();
    world.Step(kFrame);
    return zone;
  };
  engine::World worker, inFrame;
  engine::Object* zoneA = build(worker, true);
  engine::Object* zoneB = build(inFrame, false);
  zoneA->SetActive(true);
  zoneB->SetActive(true);
  for (int f = 0; f <= kSwap; ++f) {
    worker.Step(kFrame);
    inFrame.Step(kFrame);
  }
  NavigationSystem& a = NavigationSystem::Of(worker);
  NavigationSystem& b = NavigationSystem::Of(inFrame);
  ASSERT_EQ(a.BakeCount(), b.BakeCount());
  ASSERT_NE(a.Mesh(), nullptr);
  EXPECT_EQ(a.Mesh()->PolygonCount(), b.Mesh()->PolygonCount());
  const Vec3 points[] = {{-8, 0, -8}, {8, 0, 8}, {-8, 0, 8}, {8, 0, -8}, {0, 0, 0}, {-3, 0, 5}};
  NavMeshPath pa, pb;
  for (const Vec3& from : points)
    for (const Vec3& to : points) {
      EXPECT_EQ(a.CalculatePath(from, to, pa), b.CalculatePath(from, to, pb));
      ASSERT_EQ(pa.corners.size(), pb.corners.size());
      for (size_t i = 0; i < pa.corners.size(); ++i) EXPECT_EQ(pa.corners[i], pb.corners[i]);
    }
}

// Two runs of the same play, one with a worker that takes its time: every agent stands in the
// same place in every frame.
TEST(BakeWorkerDeterminismTest, AWorkersSpeedDoesNotChangeTheRun) {
  struct Run {
    engine::World world;
    std::vector<engine::NavMeshAgent*> agents;
    explicit Run(int workerMs) {
      NavigationSystem& nav = NavigationSystem::Of(world);
      nav.SetBakeWorkerHook(
          [workerMs] { std::this_thread::sleep_for(std::chrono::milliseconds(workerMs)); });
      nav.ExtraGeometry().AddBox({0, -0.1f, 0}, {20, 0.2f, 20}, true);
      for (int i = 0; i < 6; ++i) {
        engine::Object* o = world.CreateObject("agent");
        o->GetTransform().SetPosition({-7.f, 0, -6.f + 2.5f * i});
        agents.push_back(o->AddComponent<engine::NavMeshAgent>());
        (void)agents.back()->SetDestination({7.f, 0, 6.f - 2.5f * i});
      }
    }
  };
  Run fast(0), slow(40);
  for (int f = 0; f < 240; ++f) {
    if (f == 20 || f == 21 || f == 90) {  // unlocks, two in a row
      for (Run* r : {&fast, &slow}) {
        NavigationSystem& nav = NavigationSystem::Of(r->world);
        nav.ExtraGeometry().AddBox({-3.f + 0.1f * f, 1, 0}, {1, 2, 6}, false);
        nav.RequestBake();
      }
    }
    fast.world.Step(kFrame);
    slow.world.Step(kFrame);
    for (size_t i = 0; i < fast.agents.size(); ++i)
      ASSERT_EQ(fast.agents[i]->GetTransform().Position(),
                slow.agents[i]->GetTransform().Position())
          << "agent " << i << " frame " << f;
  }
  EXPECT_EQ(NavigationSystem::Of(fast.world).BakeCount(),
            NavigationSystem::Of(slow.world).BakeCount());
}

}  // namespace
}  // namespace navtest
