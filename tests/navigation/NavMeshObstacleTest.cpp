// Obstacles: bodies that agents steer around without walking the mesh themselves (the player
// among customers): kept clear of while passing, never pushed, followed where they move, and
// forgotten when disabled.
#include "engine/navigation/NavMeshObstacle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "NavFixture.h"
#include "engine/Object.h"
#include "engine/Project.h"
#include "engine/SceneBuilder.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"

namespace navtest {
namespace {

using engine::NavMeshAgent;
using engine::NavMeshObstacle;
using engine::Vec3;

float Flat(const Vec3& a, const Vec3& b) {
  return glm::distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z));
}

class NavMeshObstacleTest : public NavFixture {
 protected:
  // A character of radius 0.35, as the store's customers are.
  NavMeshAgent* Walker(const Vec3& at) {
    NavMeshAgent* a = MakeAgent(at, 0.1f);
    a->radius = 0.35f;
    a->acceleration = 12.f;
    return a;
  }
  NavMeshObstacle* Standing(const Vec3& at, float radius = 0.4f) {
    engine::Object* o = world.CreateObject("player");
    o->GetTransform().SetPosition(at);
    auto* obstacle = o->AddComponent<NavMeshObstacle>();
    obstacle->radius = radius;
    return obstacle;
  }

  // Walks `agent` to `target`; the closest it came to `other` and whether it arrived.
  std::pair<float, bool> Pass(NavMeshAgent* agent, const Vec3& target, const engine::Object& other,
                              float seconds = 10.f) {
    EXPECT_TRUE(agent->SetDestination(target));
    float closest = std::numeric_limits<float>::max();
    const bool arrived = RunUntil(
        seconds, [&] { return Flat(Pos(agent), target) < 0.15f; },
        [&] { closest = std::min(closest, Flat(Pos(agent), other.GetTransform().Position())); });
    return {closest, arrived};
  }
};

// Head on, and slightly off the line either way: the agent goes round, not through.
TEST_F(NavMeshObstacleTest, AnAgentPassingAStandingObstacleKeepsClearAndArrives) {
  for (const float offset : {0.f, 0.15f, -0.3f}) {
    SCOPED_TRACE(offset);
    NavMeshObstacle* player = Standing({0, 0, offset});
    NavMeshAgent* agent = Walker({-6, 0, 0});
    Run(0.1f);
    const auto [closest, arrived] = Pass(agent, {6, 0, 0}, player->GetObject());
    EXPECT_TRUE(arrived) << Pos(agent).x << ", " << Pos(agent).z;
    EXPECT_GT(closest, 0.6f);
    EXPECT_EQ(player->GetTransform().Position(), Vec3(0, 0, offset)) << "never pushed";
    world.Destroy(&agent->GetObject());
    world.Destroy(&player->GetObject());
    world.Step(kFrame);
  }
}

TEST_F(NavMeshObstacleTest, AgentsGoingBothWaysPastOneObstacleAllKeepClear) {
  NavMeshObstacle* player = Standing({0, 0, 0});
  std::vector<NavMeshAgent*> agents;
  std::vector<Vec3> targets;
  for (int i = 0; i < 4; ++i) {
    const float side = i % 2 ? 1.f : -1.f;
    agents.push_back(Walker({6.f * side, 0, 0.8f * static_cast<float>(i / 2) - 0.4f}));
    targets.push_back({-6.f * side, 0, 0.8f * static_cast<float>(i / 2) - 0.4f});
    ASSERT_TRUE(agents.back()->SetDestination(targets.back()));
  }
  float closest = std::numeric_limits<float>::max();
  const bool all = RunUntil(
      15.f,
      [&] {
        for (size_t i = 0; i < agents.size(); ++i)
          if (Flat(Pos(agents[i]), targets[i]) > 0.15f) return false;
        return true;
      },
      [&] {
        for (const NavMeshAgent* a : agents) closest = std::min(closest, Flat(Pos(a), Vec3(0.f)));
      });
  EXPECT_TRUE(all);
  EXPECT_GT(closest, 0.6f);
  EXPECT_EQ(player->GetTransform().Position(), Vec3(0.f));
}

// The obstacle is wherever its object is at the start of each frame: moved there by other code,
// it is avoided there, and not where it stood.
TEST_F(NavMeshObstacleTest, TheCircleFollowsTheObjectAndLeavesWithIt) {
  NavMeshObstacle* player = Standing({0, 0, 5});
  Run(0.1f);
  EXPECT_EQ(nav.ObstacleCount(), 1u);
  player->GetTransform().SetPosition({0, 0, 0});
  NavMeshAgent* agent = Walker({-6, 0, 0});
  auto [closest, arrived] = Pass(agent, {6, 0, 0}, player->GetObject());
  EXPECT_TRUE(arrived);
  EXPECT_GT(closest, 0.6f);

  // Disabled, agents walk straight through where it stands.
  player->SetEnabled(false);
  EXPECT_EQ(nav.ObstacleCount(), 0u);
  std::tie(closest, arrived) = Pass(agent, {-6, 0, 0}, player->GetObject());
  EXPECT_TRUE(arrived);
  EXPECT_LT(closest, 0.1f);
  world.Destroy(&player->GetObject());
  world.Step(kFrame);
  EXPECT_EQ(nav.ObstacleCount(), 0u);
}

// A crowd re-baked (an unlock opened new ground) and grown past its first capacity keeps its
// obstacles.
TEST_F(NavMeshObstacleTest, ObstaclesSurviveABakeAndAGrowingCrowd) {
  engine::NavMeshBuildSettings small = nav.Settings();
  small.maxAgents = 2;
  nav.SetSettings(small);
  NavMeshObstacle* player = Standing({0, 0, 0});
  Run(0.1f);
  for (int i = 0; i < 3; ++i) (void)MakeAgent({-8.f + 2.f * static_cast<float>(i), 0, 8.f});
  AddObstacle({5, 1, -5}, {1, 2, 1});
  Run(0.1f);
  NavMeshAgent* agent = Walker({-6, 0, 0});
  const auto [closest, arrived] = Pass(agent, {6, 0, 0}, player->GetObject());
  EXPECT_TRUE(arrived);
  EXPECT_GT(closest, 0.6f);
}

TEST(NavMeshObstacleDataTest, AScenePlacesItFromData) {
  engine::World world;
  engine::RegisterEngineTypes(world.Registry());
  engine::RegisterPhysicsTypes(world.Registry());
  engine::RegisterNavigationTypes(world.Registry());
  engine::Scene& scene = world.Scenes().CreateScene("Level");
  engine::SceneBuilder builder(world);
  const auto roots = builder.Build(engine::Json::parse(R"([
    {"name": "Floor", "position": [0, -0.1, 0], "components": [
      {"type": "BoxCollider", "size": [20, 0.2, 20]}, {"type": "NavMeshStatic", "walkable": true}]},
    {"name": "Player", "components": [{"type": "NavMeshObstacle", "radius": 0.5, "height": 1.6}]},
    {"name": "Walker", "position": [-5, 0, 0], "components": [{"type": "NavMeshAgent", "radius": 0.35}]}
  ])"),
                                   "level.json", "objects", scene, nullptr);
  world.Activate(roots);
  auto* obstacle = world.FindObjectOfType<NavMeshObstacle>();
  ASSERT_NE(obstacle, nullptr);
  EXPECT_EQ(obstacle->radius, 0.5f);
  EXPECT_EQ(obstacle->height, 1.6f);
  auto* agent = world.FindObjectOfType<NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  float closest = 10.f;
  for (int i = 0; i < 300; ++i) {
    world.Step(kFrame);
    closest = std::min(closest, Flat(agent->GetTransform().Position(), Vec3(0.f)));
  }
  EXPECT_GT(closest, 0.75f);
  EXPECT_LT(Flat(agent->GetTransform().Position(), Vec3(5, 0, 0)), 0.1f);
}

}  // namespace
}  // namespace navtest
