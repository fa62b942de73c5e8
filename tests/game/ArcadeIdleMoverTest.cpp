// The kit's mover: the velocity and facing it gives the player's body from the joystick value,
// when it counts as stopped, and the employee mover that moves nothing.
#include "game/kit/ArcadeIdleMover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <engine/World.h>
#include <engine/physics/CapsuleCollider.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "support/ExpectVec.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Tillwork::ArcadeIdleMover;
using Tillwork::ArcadeIdleMoverType;
constexpr float kFrame = 1.f / 60.f;  // seconds

// A floating character (no gravity, upright) whose mover listens to a channel; sideways speed 4
// and forward speed 2 world units per second, so that the two axes can be told apart.
class ArcadeIdleMoverTest : public ::testing::Test {
 protected:
  ArcadeIdleMoverTest() {
    SetUpGameWorld(world);
    speeds.SideMoveSpeed = 4.f;
    speeds.ForwardMoveSpeed = 2.f;
  }
  ArcadeIdleMover* Character(ArcadeIdleMoverType type) {
    engine::Object* o = world.CreateObject("Player");
    o->SetActive(false);  // wakes once its references are set
    body = o->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetFreezeRotation(true);
    body->SetNeverSleeps(true);
    auto* capsule = o->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.6f);
    auto* m = o->AddComponent<ArcadeIdleMover>();
    m->_rbd = body;
    m->_movementDataSO = &speeds;
    m->_inputChannelSo = &channel;
    m->moverType = type;
    o->SetActive(true);
    return m;
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) world.Step(kFrame);
  }
  [[nodiscard]] Vec3 At() const { return body->GetTransform().Position(); }
  [[nodiscard]] Vec3 Facing() const { return body->GetTransform().Forward(); }

  Tillwork::DataAssets::Channels::InputChannelSO channel;  // outlive the world
  Tillwork::DataAssets::MovementDataSO speeds;
  engine::World world;
  engine::Rigidbody* body = nullptr;
};

TEST_F(ArcadeIdleMoverTest, FullRightWalksAlongWorldXAtTheSideSpeedFacingIt) {
  ArcadeIdleMover* mover = Character(ArcadeIdleMoverType::PLAYER);
  channel.OnJoystickUpdated({1, 0});
  Seconds(1.f);
  ExpectVec(At(), {4, 0, 0}, 0.05f, "one second at 4 u/s");
  ExpectVec(body->Velocity(), {4, 0, 0}, 1e-3f, "velocity");
  ExpectVec(Facing(), {1, 0, 0}, 1e-3f, "facing");
  EXPECT_FALSE(mover->IsStopped());

  // Released: it stops where it is and goes on facing the way it walked.
  channel.OnJoystickUpdated({0, 0});
  Seconds(0.1f);
  const Vec3 stoppedAt = At();
  Seconds(0.5f);
  ExpectVec(body->Velocity(), {0, 0, 0}, 1e-4f, "velocity");
  ExpectVec(At(), stoppedAt, 1e-4f, "stays put");
  ExpectVec(Facing(), {1, 0, 0}, 1e-3f, "facing unchanged");
  EXPECT_TRUE(mover->IsStopped());
}

TEST_F(ArcadeIdleMoverTest, TheJoystickValueBecomesTheVelocityAndTheHeading) {
  ArcadeIdleMover* mover = Character(ArcadeIdleMoverType::PLAYER);
  struct Case {
    const char* name;
    Vec2 value;
    Vec3 velocity;  // world units per second
  };
  const std::vector<Case> cases = {
      {"up the screen is world +z at the forward speed", {0, 1}, {0, 0, 2}},
      {"left", {-1, 0}, {-4, 0, 0}},
      {"inside the unit circle: as it is", {0.5f, -0.5f}, {2, 0, -1}},
      {"beyond the unit circle: cut to length 1", {3, 4}, {2.4f, 0, 1.6f}},
      {"length exactly 1", {0.6f, -0.8f}, {2.4f, 0, -1.6f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    channel.OnJoystickUpdated(c.value);
    ExpectVec(mover->_currentInputVector, c.velocity, 1e-4f, "applied velocity");
    Seconds(0.05f);  // a few physics steps
    ExpectVec(body->Velocity(), c.velocity, 1e-3f, "body");
    ExpectVec(Facing(), glm::normalize(c.velocity), 1e-3f, "faces where it walks");
  }
}

TEST_F(ArcadeIdleMoverTest, StoppedMeansASquaredSpeedBelowPointThreeVerticalIncluded) {
  struct Case {
    const char* name;
    Vec2 value;
    float fall;  // the body's vertical velocity when the value arrives, world units per second
    bool stopped;
  };
  const float slow = std::sqrt(0.2f) / 4.f;  // a squared speed of 0.2 at the side speed
  const std::vector<Case> cases = {
      {"a slow walk at 0.2", {slow, 0}, 0.f, true},
      {"a walk at 0.35", {std::sqrt(0.35f) / 4.f, 0}, 0.f, false},
      {"standing, falling at 1 u/s", {0, 0}, -1.f, false},
      {"standing, sinking at 0.5 u/s", {0, 0}, -0.5f, true},
      {"slow walk and slow fall together above the limit", {slow, 0}, -0.4f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArcadeIdleMover* mover = Character(ArcadeIdleMoverType::PLAYER);
    body->SetVelocity({0, c.fall, 0});
    channel.OnJoystickUpdated(c.value);
    EXPECT_EQ(mover->IsStopped(), c.stopped);
    EXPECT_NEAR(mover->_currentInputVector.y, c.fall, 1e-4f) << "sampled from the body";
    world.DestroyImmediate(&mover->GetObject());  // the next case's character is alone
  }
  // The slow walk really moves, though it counts as stopped.
  ArcadeIdleMover* mover = Character(ArcadeIdleMoverType::PLAYER);
  channel.OnJoystickUpdated({slow, 0});
  Seconds(1.f);
  EXPECT_NEAR(At().x, std::sqrt(0.2f), 0.02f);
  EXPECT_TRUE(mover->IsStopped());
}

TEST_F(ArcadeIdleMoverTest, AnEmployeeMoverMovesNothingAndIsAlwaysStopped) {
  ArcadeIdleMover* mover = Character(ArcadeIdleMoverType::EMPLOYEE);
  // Whatever else moves the body (a path-finding agent, a fall), the mover leaves it alone.
  body->SetVelocity({1, -3, 0});
  channel.OnJoystickUpdated({1, 0});
  Seconds(0.5f);
  ExpectVec(body->Velocity(), {1, -3, 0}, 1e-3f, "velocity untouched");
  ExpectVec(mover->_currentInputVector, {0, 0, 0}, 0.f);
  ExpectVec(Facing(), {0, 0, 1}, 1e-4f, "not turned");
  EXPECT_TRUE(mover->IsStopped()) << "although the body moves";
}

TEST_F(ArcadeIdleMoverTest, ADisabledMoverDoesNotListen) {
  ArcadeIdleMover* mover = Character(ArcadeIdleMoverType::PLAYER);
  mover->SetEnabled(false);
  EXPECT_FALSE(channel.JoystickUpdate.HasListeners());
  channel.OnJoystickUpdated({1, 0});
  EXPECT_TRUE(mover->IsStopped());
  mover->SetEnabled(true);
  mover->SetEnabled(false);
  mover->SetEnabled(true);
  EXPECT_EQ(channel.JoystickUpdate.ListenerCount(), 1u);
  channel.OnJoystickUpdated({1, 0});
  ExpectVec(mover->_currentInputVector, {4, 0, 0}, 1e-4f);
}

}  // namespace
