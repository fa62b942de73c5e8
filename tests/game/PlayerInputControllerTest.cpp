// The template's input source for the character movement controller: locked until the level
// starts, then the joystick direction; and the walk it gives on a floor.
#include "game/base/PlayerInputController.h"

#include <gtest/gtest.h>

#include <cmath>

#include <engine/World.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/CapsuleCollider.h>
#include <engine/physics/CharacterWalker.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "game/base/InputManager.h"
#include "game/base/LevelManager.h"
#include "game/base/Managers.h"

namespace {

using engine::Vec3;
// Seconds() steps the world by this, so its durations become whole frames: 1 s is 60 steps, 0.5 s
// is 30 and 0.1 s is 6.
constexpr float kFrame = 1.f / 60.f;  // seconds

// The managers, a floor and a character standing on it at the origin, walked by a
// CharacterWalker (5 u/s) that reads a PlayerInputController.
class PlayerInputControllerTest : public ::testing::Test {
 protected:
  // Each test calls this first, because the pointers below stay null until then. It is not the
  // constructor since the tests differ in whether the Managers component is present.
  void Build(bool withManagers) {
    SetUpGameWorld(world);
    engine::Object* m = world.CreateObject("Managers");
    // The level and input managers are added either way, so a test that passes false shows the
    // effect of this one component alone.
    if (withManagers) m->AddComponent<Managers>();
    lm = m->AddComponent<LevelManager>();
    im = m->AddComponent<InputManager>();

    engine::Object* floor = world.CreateObject("Floor");
    floor->SetLayer(7);
    // The box is 1 high, so centring it at -0.5 puts its top at y = 0, the height the walking test
    // expects the character to keep.
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});

    player = world.CreateObject("Player");
    player->SetLayer(1);
    body = player->AddComponent<engine::Rigidbody>();
    body->SetMass(70.f);
    body->SetFreezeRotation(true);
    body->SetNeverSleeps(true);
    auto* capsule = player->AddComponent<engine::CapsuleCollider>();
    // Half the height of 1.6 is 0.8, so the capsule's lowest point lies at the object's origin and
    // At().y reads as the height of the feet.
    capsule->SetCenter({0, 0.8f, 0});
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.6f);
    controller = player->AddComponent<PlayerInputController>();
    walker = player->AddComponent<engine::CharacterWalker>();
    walker->movementSpeed = 5.f;
  }
  void Seconds(float s) {
    // Rounded, not truncated: the float quotient can fall just under a whole number, and cutting
    // it off would lose a frame.
    for (int i = 0, n = static_cast<int>(std::lround(s / kFrame)); i < n; ++i) world.Step(kFrame);
  }
  [[nodiscard]] Vec3 At() const { return player->GetTransform().Position(); }

  engine::World world;
  LevelManager* lm = nullptr;
  InputManager* im = nullptr;
  engine::Object* player = nullptr;
  engine::Rigidbody* body = nullptr;
  PlayerInputController* controller = nullptr;
  engine::CharacterWalker* walker = nullptr;
};

TEST_F(PlayerInputControllerTest, LockedUntilTheLevelStartsThenPassesTheDirectionOn) {
  Build(true);
  // Set before the lock is checked, so the zeros below come from the lock and not from an idle
  // joystick.
  im->JoystickDirection = {0.6f, -0.8f};
  EXPECT_FALSE(controller->ItCanMove());
  EXPECT_EQ(controller->GetHorizontalMovementInput(), 0.f);
  EXPECT_EQ(controller->GetVerticalMovementInput(), 0.f);

  lm->StartLevel();
  EXPECT_TRUE(controller->ItCanMove());
  EXPECT_EQ(controller->GetInputManager(), im);
  EXPECT_FLOAT_EQ(controller->GetHorizontalMovementInput(), 0.6f);
  EXPECT_FLOAT_EQ(controller->GetVerticalMovementInput(), -0.8f);
  EXPECT_FALSE(controller->IsJumpKeyPressed());

  // Once open it stays open, through the level's end too.
  lm->FinishLevel();
  // A new direction, so the check cannot pass on the 0.6 read earlier.
  im->JoystickDirection = {-1.f, 0.f};
  EXPECT_FLOAT_EQ(controller->GetHorizontalMovementInput(), -1.f);
}

TEST_F(PlayerInputControllerTest, WithoutTheManagersMarkerOnlyItCanMoveOpensIt) {
  Build(false);
  im->JoystickDirection = {1.f, 0.f};
  lm->StartLevel();
  EXPECT_EQ(controller->GetHorizontalMovementInput(), 0.f) << "no managers: no level start heard";
  // The level is over before the controller is opened by hand, so the input that follows owes
  // nothing to a running level.
  lm->FinishLevel();

  controller->SetItCanMove(true);
  EXPECT_EQ(controller->GetHorizontalMovementInput(), 1.f) << "opened by hand";
}

TEST_F(PlayerInputControllerTest, ADisabledControllerMissesTheLevelStart) {
  Build(true);
  controller->SetEnabled(false);
  lm->StartLevel();
  EXPECT_FALSE(controller->ItCanMove());
  controller->SetEnabled(true);
  // One listener shows that enabling subscribed the controller again and that disabling left no
  // second subscription behind.
  EXPECT_EQ(lm->OnLevelStart.ListenerCount(), 1u);
}

TEST_F(PlayerInputControllerTest, TheWalkerWalksTheCharacterOnlyOnceTheLevelHasStarted) {
  Build(true);
  im->JoystickDirection = {1.f, 0.f};
  Seconds(1.f);
  EXPECT_NEAR(At().x, 0.f, 1e-3f) << "locked";
  EXPECT_NEAR(At().y, 0.f, 0.02f) << "standing on the floor";
  EXPECT_TRUE(walker->IsGrounded());

  lm->StartLevel();
  Seconds(1.f);
  // The tolerance of 0.15 is 0.03 s of walking at 5 u/s, a little under two frames for getting up
  // to speed.
  EXPECT_NEAR(At().x, 5.f, 0.15f) << "a second at 5 u/s";
  EXPECT_NEAR(At().z, 0.f, 1e-3f);
  EXPECT_NEAR(At().y, 0.f, 0.02f);
  EXPECT_NEAR(player->GetTransform().Forward().x, 1.f, 1e-3f) << "faces the way it walks";

  im->JoystickDirection = {0.f, 0.f};
  // Six frames to come to rest before x is sampled; the next thirty must then leave it unchanged.
  Seconds(0.1f);
  const float x = At().x;
  Seconds(0.5f);
  EXPECT_NEAR(At().x, x, 1e-3f) << "released: stands";
  EXPECT_NEAR(body->Velocity().x, 0.f, 1e-4f);
}

}  // namespace
