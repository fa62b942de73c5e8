// Baking from the colliders of NavMeshStatic objects, and baking again when that set changes.
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Project.h"
#include "engine/SceneBuilder.h"
#include "engine/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshStatic.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"

namespace navtest {
namespace {

using engine::BoxCollider;
using engine::NavMeshAgent;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::NavMeshStatic;
using engine::Object;
using engine::Vec3;

constexpr float kFrame = 1.f / 60.f;

class NavMeshStaticTest : public ::testing::Test {
 protected:
  NavMeshStaticTest() : nav(engine::NavigationSystem::Of(world)) {
    MakeBox("Floor", {0, -0.1f, 0}, {20, 0.2f, 20}, true);
  }

  // A box collider object (centre and full size, world units) marked for baking.
  Object* MakeBox(const char* name, const Vec3& center, const Vec3& size, bool walkable,
                  bool active = true, Object* parent = nullptr) {
    Object* o = world.CreateObject(name, parent);
    o->SetActive(active);
    o->GetTransform().SetPosition(center);
    o->AddComponent<BoxCollider>()->SetSize(size);
    o->AddComponent<NavMeshStatic>()->walkable = walkable;
    return o;
  }

  NavMeshAgent* MakeAgent(const Vec3& position) {
    Object* o = world.CreateObject("agent");
    o->GetTransform().SetPosition(position);
    return o->AddComponent<NavMeshAgent>();
  }

  // Whether the path between two points passes through the box (centre, full size) on the ground.
  static bool Crosses(const NavMeshPath& path, const Vec3& center, const Vec3& size) {
    for (size_t i = 1; i < path.corners.size(); ++i)
      for (float t = 0; t <= 1.f; t += 0.01f) {
        const Vec3 p = glm::mix(path.corners[i - 1], path.corners[i], t);
        if (std::abs(p.x - center.x) < size.x / 2 && std::abs(p.z - center.z) < size.z / 2)
          return true;
      }
    return false;
  }

  engine::World world;
  engine::NavigationSystem& nav;
};

TEST_F(NavMeshStaticTest, ObstaclesBlockTriggersDoNot) {
  const Vec3 wall(0, 1, 0), wallSize(1, 2, 8);
  MakeBox("Wall", wall, wallSize, false);
  // A station's zone across the way, as a child of a static object: never an obstacle.
  Object* shelf = MakeBox("Shelf", {0, 1, 7}, {2, 2, 1}, false);
  Object* zone = world.CreateObject("Zone", shelf);
  zone->GetTransform().SetPosition({0, 1, 0});
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->SetSize({20, 2, 3});
  trigger->SetTrigger(true);

  NavMeshPath path;
  ASSERT_EQ(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}, path), NavMeshPathStatus::Complete);
  EXPECT_FALSE(Crosses(path, wall, wallSize));
  EXPECT_GT(path.Length(), 10.f + 1.f);
  ASSERT_EQ(nav.CalculatePath({-5, 0, 0}, {-5, 0, 5}, path), NavMeshPathStatus::Complete);
  EXPECT_NEAR(path.Length(), 5.f, 0.05f);  // straight into the zone
  // The shelf's top is no ground: a point over it lands beside it.
  Vec3 onMesh;
  ASSERT_TRUE(nav.SamplePosition({0, 2, 7}, &onMesh));
  EXPECT_LT(onMesh.y, 0.1f);
}

TEST_F(NavMeshStaticTest, ActivatingAnObstacleBakesAgainAndAgentsGoRound) {
  const Vec3 wall(0, 1, 0), wallSize(1, 2, 8);
  Object* wallObject = MakeBox("Wall", wall, wallSize, false, false);
  Object* post = MakeBox("Post", {3, 1, 6}, {1, 2, 1}, false, false);
  NavMeshAgent* agent = MakeAgent({-6, 0, 0});
  const Vec3 target(6, 0, 0);
  ASSERT_TRUE(agent->SetDestination(target));
  NavMeshPath path;
  agent->GetPath(path);
  EXPECT_EQ(path.corners.size(), 2u);  // straight across
  for (int i = 0; i < 30; ++i) world.Step(kFrame);

  const int bakes = nav.BakeCount();
  wallObject->SetActive(true);  // an unlock opens two things in one frame
  post->SetActive(true);
  world.Step(kFrame);  // sees them; the worker bakes
  for (int i = 0; i < engine::NavigationSystem::kBakeSwapFrames; ++i) world.Step(kFrame);
  EXPECT_EQ(nav.BakeCount(), bakes + 1);
  EXPECT_TRUE(agent->HasPath());
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Complete);
  EXPECT_NEAR(glm::distance(agent->Destination(), target), 0.f, 0.01f);
  agent->GetPath(path);
  EXPECT_GE(path.corners.size(), 3u);
  EXPECT_FALSE(Crosses(path, wall, wallSize));

  bool entered = false;
  for (int i = 0; i < 600; ++i) {
    world.Step(kFrame);
    const Vec3 p = agent->GetTransform().Position();
    entered |= std::abs(p.x - wall.x) < wallSize.x / 2 && std::abs(p.z - wall.z) < wallSize.z / 2;
  }
  EXPECT_FALSE(entered);
  EXPECT_LT(glm::distance(agent->GetTransform().Position(), target), 0.07f);
  world.Step(kFrame);
  EXPECT_EQ(nav.BakeCount(), bakes + 1);  // nothing changed since: no more bakes

  // Gone again (destroyed), the way is straight.
  world.Destroy(wallObject);
  world.Step(kFrame);
  world.Step(kFrame);
  for (int i = 0; i < engine::NavigationSystem::kBakeSwapFrames; ++i) world.Step(kFrame);
  ASSERT_EQ(nav.CalculatePath({-6, 0, 0}, {6, 0, 0}, path), NavMeshPathStatus::Complete);
  EXPECT_NEAR(path.Length(), 12.f, 0.05f);
}

TEST_F(NavMeshStaticTest, ChildrenCountWithTheirOwnSettingWhenTheyHaveOne) {
  // A platform of ground whose child is an obstacle; another child without a marker counts as
  // ground like its parent.
  Object* pad = MakeBox("Pad", {0, 0.05f, -6}, {8, 0.1f, 4}, true);
  Object* block = MakeBox("Block", {0, 1, -6}, {1, 2, 4}, false, true, pad);
  Object* step = world.CreateObject("Step", pad);
  step->GetTransform().SetPosition({0, 0.1f, 6});
  step->AddComponent<BoxCollider>()->SetSize({4, 0.2f, 4});
  world.Step(kFrame);

  NavMeshPath path;
  ASSERT_EQ(nav.CalculatePath({-3, 0.1f, -6}, {3, 0.1f, -6}, path), NavMeshPathStatus::Complete);
  EXPECT_FALSE(Crosses(path, block->GetTransform().Position(), {1, 2, 4}));
  Vec3 onStep;
  ASSERT_TRUE(nav.SamplePosition({0, 0.3f, 6}, &onStep));
  EXPECT_NEAR(onStep.y, 0.2f, 0.06f);  // the step's top is ground

  // Without children, the pad's own box counts, and the block still does (its own marker).
  pad->GetComponent<NavMeshStatic>()->includeChildren = false;
  for (int i = 0; i <= engine::NavigationSystem::kBakeSwapFrames; ++i) world.Step(kFrame);
  ASSERT_EQ(nav.CalculatePath({-3, 0.1f, -6}, {3, 0.1f, -6}, path), NavMeshPathStatus::Complete);
  EXPECT_FALSE(Crosses(path, block->GetTransform().Position(), {1, 2, 4}));
  ASSERT_TRUE(nav.SamplePosition({0, 0.3f, 6}, &onStep));
  EXPECT_NEAR(onStep.y, 0.f, 0.06f);  // the floor: the step is no longer baked
}

// The system looks at the colliders only when one may have come or gone; what changes the set it
// bakes still bakes again in the next frame, and what does not, does not.
TEST(NavMeshStaticChangeTest, WhatChangesTheBakedSetBakesAgainAndNothingElseDoes) {
  struct Scene {
    engine::World world;
    engine::NavigationSystem& nav = engine::NavigationSystem::Of(world);
    Object* machine = nullptr;
    Object* part = nullptr;
    Object* loose = nullptr;
    Scene() {
      nav.SetBakeOffMainThread(false);  // the bake count tells at once
      nav.ExtraGeometry().AddBox({0, -0.1f, 0}, {20, 0.2f, 20}, true);
      machine = world.CreateObject("Machine");
      machine->GetTransform().SetPosition({0, 1, 0});
      machine->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
      machine->AddComponent<NavMeshStatic>();
      part = world.CreateObject("Part", machine);
      part->GetTransform().SetLocalPosition({2, 0, 0});
      part->AddComponent<BoxCollider>()->SetSize({1, 2, 1});
      loose = world.CreateObject("Loose");  // no NavMeshStatic above it
      loose->AddComponent<BoxCollider>();
      world.Step(kFrame);
    }
  };
  struct Case {
    const char* name;
    void (*change)(Scene&);
    bool bakes;
  };
  const Case cases[] = {
      {"part's collider disabled",
       [](Scene& s) { s.part->GetComponent<BoxCollider>()->SetEnabled(false); }, true},
      {"part's collider made a trigger",
       [](Scene& s) { s.part->GetComponent<BoxCollider>()->SetTrigger(true); }, true},
      {"part's collider destroyed",
       [](Scene& s) { s.world.Destroy(s.part->GetComponent<BoxCollider>()); }, true},
      {"part deactivated", [](Scene& s) { s.part->SetActive(false); }, true},
      {"a second collider on the part",
       [](Scene& s) {
         s.part->AddComponent<BoxCollider>()->SetCenter({0, 0, 1});
       },
       true},
      {"a new child with a collider",
       [](Scene& s) { s.world.CreateObject("Extra", s.machine)->AddComponent<BoxCollider>(); },
       true},
      {"the machine made ground",
       [](Scene& s) { s.machine->GetComponent<NavMeshStatic>()->walkable = true; }, true},
      {"children left out",
       [](Scene& s) { s.machine->GetComponent<NavMeshStatic>()->includeChildren = false; }, true},
      {"a trigger zone under the machine",
       [](Scene& s) {
         s.world.CreateObject("Zone", s.machine)->AddComponent<BoxCollider>()->SetTrigger(true);
       },
       false},
      {"a loose collider disabled",
       [](Scene& s) { s.loose->GetComponent<BoxCollider>()->SetEnabled(false); }, false},
      {"the machine moved",
       [](Scene& s) {
         s.machine->GetTransform().SetPosition({3, 1, 3});
       },
       false},
      {"nothing", [](Scene&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    const int bakes = s.nav.BakeCount();
    c.change(s);
    s.world.Step(kFrame);
    s.world.Step(kFrame);  // a destroyed component goes at the end of its frame
    EXPECT_EQ(s.nav.BakeCount(), bakes + (c.bakes ? 1 : 0));
    for (int i = 0; i < 5; ++i) s.world.Step(kFrame);
    EXPECT_EQ(s.nav.BakeCount(), bakes + (c.bakes ? 1 : 0));  // once
  }
}

TEST(NavigationDataTest, AScenesStaticsAndAgentsComeFromData) {
  engine::World world;
  engine::RegisterEngineTypes(world.Registry());
  engine::RegisterPhysicsTypes(world.Registry());
  engine::RegisterNavigationTypes(world.Registry());
  engine::Scene& scene = world.Scenes().CreateScene("Level");
  engine::SceneBuilder builder(world);
  const auto roots = builder.Build(engine::Json::parse(R"([
    {"name": "Floor", "position": [0, -0.1, 0], "components": [
      {"type": "BoxCollider", "size": [20, 0.2, 20]}, {"type": "NavMeshStatic", "walkable": true}]},
    {"name": "Wall", "position": [0, 1, 0], "components": [
      {"type": "BoxCollider", "size": [1, 2, 8]}, {"type": "NavMeshStatic"}]},
    {"name": "Walker", "position": [-5, 0, 0], "components": [
      {"type": "NavMeshAgent", "speed": 5, "stoppingDistance": 1, "angularSpeed": 360}]}
  ])"),
                                   "level.json", "objects", scene, nullptr);
  world.Activate(roots);
  auto* agent = world.FindObjectOfType<NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->speed, 5.f);
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  EXPECT_GT(agent->RemainingDistance(), 11.f);
  for (int i = 0; i < 300; ++i) world.Step(kFrame);
  const float left = glm::distance(agent->GetTransform().Position(), Vec3(5, 0, 0));
  EXPECT_LE(left, 1.02f);
  EXPECT_GT(left, 0.7f);
}

}  // namespace
}  // namespace navtest
