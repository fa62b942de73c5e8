// Agents walking the mesh: paths, arrival, the stopped flag, unreachable places, turning, warps.
#include <gtest/gtest.h>

#include <cmath>

#include "NavFixture.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"

namespace navtest {
namespace {

using engine::NavMeshAgent;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vec3;

// Heights are dropped, so an agent standing slightly above or below the floor still counts as
// arrived.
float Flat(const Vec3& a, const Vec3& b) {
  return glm::distance(Vec3(a.x, 0, a.z), Vec3(b.x, 0, b.z));
}

// Inside a box (centre, full size) grown by `margin`, on the ground plane.
bool Inside(const Vec3& p, const Vec3& center, const Vec3& size, float margin) {
  return std::abs(p.x - center.x) < size.x / 2 + margin &&
         std::abs(p.z - center.z) < size.z / 2 + margin;
}

float YawOf(const NavMeshAgent* a) {
  const Vec3 f = a->GetTransform().Forward();
  // With x first and z second, 0 degrees is +z, 90 is +x and -90 is -x.
  return glm::degrees(std::atan2(f.x, f.z));
}

TEST_F(NavFixture, WalksRoundAnObstacleOnAPathKnownAtOnce) {
  const Vec3 wall(0, 1, 0), wallSize(1, 2, 10);
  // The wall runs from z = -5 to 5 on a floor reaching 10 either way, so both ends are open. No
  // frame is stepped before the destination is set, so the path must already take the new wall
  // into account.
  AddObstacle(wall, wallSize);
  NavMeshAgent* agent = MakeAgent({-5, 0, 0});
  const Vec3 target(5, 0, 0);

  ASSERT_TRUE(agent->SetDestination(target));
  // Same frame: a path, its length along the corners, round the wall.
  EXPECT_TRUE(agent->HasPath());
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Complete);
  const float remaining = agent->RemainingDistance();
  // Straight through would be 10; round an end of the wall, by about (0, 5), is over 14, so 12
  // tells the two apart with room to spare.
  EXPECT_GT(remaining, 10.f + 2.f);
  NavMeshPath path;
  agent->GetPath(path);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.Length(), remaining, 1e-3f);

  bool enteredWall = false;
  // The wall check runs before the arrival check in every frame, so the last frame is covered too.
  // The 0.2 margin widens the wall to |x| < 0.7 and |z| < 5.2.
  const bool arrived = RunUntil(
      20.f, [&] { return Flat(Pos(agent), target) < 0.06f; },
      [&] { enteredWall |= Inside(Pos(agent), wall, wallSize, 0.2f); });
  EXPECT_TRUE(arrived) << Pos(agent).x << ", " << Pos(agent).z;
  EXPECT_FALSE(enteredWall);
  EXPECT_NEAR(Pos(agent).y, 0.f, 0.15f);  // kept on the floor
}

TEST_F(NavFixture, StopsWithinStoppingDistanceAndKeepsItsPath) {
  for (float stopping : {0.f, 0.5f, 1.f, 2.f}) {
    SCOPED_TRACE(stopping);
    NavMeshAgent* agent = MakeAgent({-6, 0, -3}, stopping);
    const Vec3 target(6, 0, -3);
    ASSERT_TRUE(agent->SetDestination(target));
    Run(8.f);
    const float left = glm::distance(Pos(agent), target);
    // A stopping distance of 0 still allows 0.05, plus 0.02 of slack. For 2 the agent must end
    // between 1.65 and 2.02 from the target.
    EXPECT_LE(left, std::max(stopping, 0.05f) + 0.02f);
    EXPECT_GT(left, stopping - 0.35f);  // stops near it, not at the destination
    EXPECT_LT(glm::length(agent->Velocity()), 0.05f);
    EXPECT_TRUE(agent->HasPath());
    EXPECT_LE(agent->RemainingDistance(), std::max(stopping, 0.05f) + 0.02f);
    // Asking again for the same place, as callers do every frame, changes nothing.
    ASSERT_TRUE(agent->SetDestination(target));
    const Vec3 before = Pos(agent);
    Run(0.5f);
    EXPECT_LT(glm::distance(Pos(agent), before), 0.01f);
    // The next round sends its agent to the same target, so this one must be gone first or it
    // would stand in the way; the step lets the destruction take effect.
    world.Destroy(&agent->GetObject());
    world.Step(kFrame);
  }
}

TEST_F(NavFixture, StoppedAgentHoldsItsPathAndResumes) {
  NavMeshAgent* agent = MakeAgent({-6, 0, 0});
  const Vec3 target(6, 0, 0);
  ASSERT_TRUE(agent->SetDestination(target));
  Run(0.5f);
  agent->SetIsStopped(true);
  Run(0.5f);  // brakes
  // Taken only after braking, since the slide to a halt would otherwise count as movement.
  const Vec3 held = Pos(agent);
  Run(1.f);
  EXPECT_LT(glm::distance(Pos(agent), held), 0.01f);
  EXPECT_TRUE(agent->IsStopped());
  EXPECT_TRUE(agent->HasPath());
  EXPECT_NEAR(agent->RemainingDistance(), glm::distance(held, target), 0.05f);

  agent->SetIsStopped(false);
  Run(6.f);
  EXPECT_LT(glm::distance(Pos(agent), target), 0.07f);
}

TEST_F(NavFixture, WalledOffDestinationGetsAPartialPathToTheWall) {
  // A closed pen of four walls round (5, 0, 5), inside 3 x 3.
  AddObstacle({5, 1, 3}, {4, 2, 1});
  AddObstacle({5, 1, 7}, {4, 2, 1});
  AddObstacle({3, 1, 5}, {1, 2, 4});
  AddObstacle({7, 1, 5}, {1, 2, 4});
  // Measured to the outer faces of the walls, 2.5 to 7.5 on both axes, so standing in a wall
  // counts as entering too.
  const Vec3 pen(5, 0, 5), penSize(5, 0, 5);
  NavMeshAgent* agent = MakeAgent({-5, 0, -5});

  ASSERT_TRUE(agent->SetDestination({5, 0, 5}));
  EXPECT_TRUE(agent->HasPath());
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Partial);
  // For a partial path the destination reads back as the reachable end, not the point asked for.
  EXPECT_FALSE(Inside(agent->Destination(), pen, penSize, 0.f));

  bool enteredPen = false;
  RunUntil(
      15.f, [] { return false; }, [&] { enteredPen |= Inside(Pos(agent), pen, penSize, 0.f); });
  EXPECT_FALSE(enteredPen);
  EXPECT_LT(glm::distance(Pos(agent), agent->Destination()), 0.07f);
  // An outer corner of the pen is about 3.54 from its centre, so 4.1 allows a stop at a corner
  // with some clearance.
  EXPECT_LT(Flat(Pos(agent), pen), 3.5f + 0.6f);  // at the pen's outside

  // Nowhere near the mesh: no path at all.
  EXPECT_FALSE(agent->SetDestination({50, 0, 50}));
  EXPECT_FALSE(agent->HasPath());
  // The failed request also dropped the earlier partial path. Without a path the distance reads 0,
  // so 0 alone does not mean arrived.
  EXPECT_EQ(agent->RemainingDistance(), 0.f);
}

TEST_F(NavFixture, TurnsToFaceItsWayAtItsAngularSpeed) {
  NavMeshAgent* agent = MakeAgent({0, 0, 0});
  agent->angularSpeed = 90.f;
  agent->GetTransform().SetEulerAngles({0, -90, 0});  // facing -x
  world.Step(kFrame);
  ASSERT_TRUE(agent->SetDestination({8, 0, 0}));  // walking +x
  float previous = YawOf(agent);
  for (int i = 0; i < 30; ++i) {
    world.Step(kFrame);
    const float yaw = YawOf(agent);
    // Wraps the difference into -180 to 180 before comparing: from 179 to -179 is -358, plus 540
    // is 182, less 180 is 2 degrees. The limit is 90 / 60 = 1.5 degrees a frame.
    EXPECT_LE(std::abs(std::fmod(yaw - previous + 540.f, 360.f) - 180.f), 90.f * kFrame + 0.01f);
    previous = yaw;
  }
  // The half turn takes 2 s at 90 degrees a second; with the 30 frames above, 3 s have passed.
  Run(2.5f);
  EXPECT_NEAR(YawOf(agent), 90.f, 3.f);

  // Turning back the other way goes the short way round, to -x.
  ASSERT_TRUE(agent->SetDestination({-8, 0, 0.5f}));
  Run(3.f);
  EXPECT_NEAR(std::abs(YawOf(agent)), 90.f, 10.f);
  // The yaw check above accepts either sign; this one settles that it faces -x, within about 26
  // degrees.
  EXPECT_LT(agent->GetTransform().Forward().x, -0.9f);
}

TEST_F(NavFixture, WarpKeepsTheDestinationAndPlansFromTheNewPlace) {
  AddObstacle({0, 1, 0}, {1, 2, 10});
  NavMeshAgent* agent = MakeAgent({-5, 0, 0});
  const Vec3 target(5, 0, 0);
  ASSERT_TRUE(agent->SetDestination(target));
  const float before = agent->RemainingDistance();

  ASSERT_TRUE(agent->Warp({4, 0.7f, 0}));
  EXPECT_NEAR(Pos(agent).x, 4.f, 1e-3f);
  EXPECT_NEAR(Pos(agent).y, 0.f, 0.15f);  // on the mesh
  EXPECT_TRUE(agent->HasPath());
  // Replanned within the warp itself, with no frame between: from x = 4, already past the wall, 1
  // is left.
  EXPECT_NEAR(agent->RemainingDistance(), 1.f, 0.05f);
  EXPECT_LT(agent->RemainingDistance(), before);

  // Nowhere near the mesh: refused, nothing moves.
  EXPECT_FALSE(agent->Warp({40, 0, 40}));
  EXPECT_NEAR(Pos(agent).x, 4.f, 1e-3f);

  // Moving the object from other code warps the agent there.
  agent->GetTransform().SetPosition({-5, 0, 2});
  // A position set on the transform is picked up when a frame runs, so the distance is only read
  // after this step.
  world.Step(kFrame);
  EXPECT_LT(Pos(agent).x, -4.8f);
  EXPECT_GT(agent->RemainingDistance(), 10.f);
  Run(10.f);
  EXPECT_LT(glm::distance(Pos(agent), target), 0.07f);
}

TEST_F(NavFixture, PushedAwayAfterArrivingItWalksBack) {
  NavMeshAgent* agent = MakeAgent({0, 0, 0}, 0.5f);
  ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
  Run(4.f);
  ASSERT_LE(glm::distance(Pos(agent), Vec3(4, 0, 0)), 0.52f);
  // No new destination is given after this, so the walk back rests on the one the agent kept after
  // arriving.
  agent->GetTransform().SetPosition({1, 0, 0});  // carried off by something else
  Run(4.f);
  EXPECT_LE(glm::distance(Pos(agent), Vec3(4, 0, 0)), 0.52f);
}

TEST_F(NavFixture, DisabledOrDestroyedAgentLeavesTheCrowd) {
  NavMeshAgent* a = MakeAgent({-5, 0, 0});
  NavMeshAgent* b = MakeAgent({-5, 0, 2});
  ASSERT_TRUE(a->SetDestination({5, 0, 0}));
  ASSERT_TRUE(b->SetDestination({5, 0, 2}));
  Run(0.5f);
  EXPECT_EQ(nav.AgentCount(), 2u);

  a->SetEnabled(false);
  // Disabling takes effect at once, while the destroyed agent below is counted out after a frame.
  EXPECT_EQ(nav.AgentCount(), 1u);
  EXPECT_FALSE(a->HasPath());
  EXPECT_FALSE(a->IsOnNavMesh());
  EXPECT_FALSE(a->SetDestination({0, 0, 0}));
  const Vec3 parked = Pos(a);
  Run(0.5f);
  // Compared exactly: a disabled agent's transform must not be written at all.
  EXPECT_EQ(Pos(a), parked);

  world.Destroy(&b->GetObject());
  world.Step(kFrame);
  EXPECT_EQ(nav.AgentCount(), 0u);

  a->SetEnabled(true);  // back in, where it stands, without a path
  EXPECT_TRUE(a->IsOnNavMesh());
  EXPECT_FALSE(a->HasPath());
  EXPECT_TRUE(a->SetDestination({5, 0, 0}));
}

TEST_F(NavFixture, ManyAgentsGrowTheCrowdAndAllArrive) {
  engine::NavMeshBuildSettings small = nav.Settings();
  // Room for 4 is set before any agent exists, so the ten made below must outgrow it.
  small.maxAgents = 4;
  nav.SetSettings(small);
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 10; ++i) {
    // Lanes 1.6 apart, each agent keeping its own z, so no two routes cross.
    agents.push_back(MakeAgent({-8, 0, -8.f + 1.6f * i}, 0.5f));
    ASSERT_TRUE(agents.back()->SetDestination({8, 0, -8.f + 1.6f * i}));
  }
  Run(10.f);
  // The stopping distance of 0.5 plus 0.1 of slack.
  for (NavMeshAgent* a : agents) EXPECT_LE(glm::distance(Pos(a), a->Destination()), 0.6f);
}

}  // namespace
}  // namespace navtest
