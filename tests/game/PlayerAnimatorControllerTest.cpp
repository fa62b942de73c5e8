// The walk animation's driver: "WalkSpeed" is the body's horizontal speed over the walking
// speed of the character movement controller above the model.
#include "game/base/PlayerAnimatorController.h"

#include <gtest/gtest.h>

#include <vector>

#include <engine/World.h>
#include <engine/animation/Animator.h>
#include <engine/animation/AnimatorController.h>
#include <engine/physics/CapsuleCollider.h>
#include <engine/physics/CharacterWalker.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"

namespace {

using engine::Vec3;
constexpr float kFrame = 1.f / 60.f;  // seconds

// A floating character with a walker of 4 u/s (and nothing it reads, so it leaves the body to
// the test) and a model two levels down carrying the animator and its driver.
class PlayerAnimatorControllerTest : public ::testing::Test {
 protected:
  PlayerAnimatorControllerTest() {
    SetUpGameWorld(world);
    controller.parameters = {{"WalkSpeed", engine::AnimatorParameterType::Float},
                             {"Die", engine::AnimatorParameterType::Trigger}};
    controller.states.resize(1);
    controller.states[0].name = "Idle";
    controller.Build();

    engine::Object* player = world.CreateObject("Player");
    body = player->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetFreezeRotation(true);
    body->SetNeverSleeps(true);
    player->AddComponent<engine::CapsuleCollider>();
    walker = player->AddComponent<engine::CharacterWalker>();
    walker->movementSpeed = 4.f;
    engine::Object* model = world.CreateObject("Model", world.CreateObject("Pivot", player));
    driver = model->AddComponent<PlayerAnimatorController>();
    animator = world.CreateObject("Rig", model)->AddComponent<engine::Animator>();
    animator->SetController(&controller);
  }

  engine::AnimatorController controller;  // outlives the world
  engine::World world;
  engine::Rigidbody* body = nullptr;
  engine::CharacterWalker* walker = nullptr;
  PlayerAnimatorController* driver = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(PlayerAnimatorControllerTest, WalkSpeedIsTheHorizontalSpeedOverTheWalkingSpeed) {
  struct Case {
    const char* name;
    Vec3 velocity;  // world units per second
    float walkSpeed;
  };
  const std::vector<Case> cases = {
      {"at the walking speed", {4, 0, 0}, 1.f},
      {"standing still", {0, 0, 0}, 0.f},
      {"diagonal at the walking speed", {2.4f, 0, 3.2f}, 1.f},
      {"half speed backwards", {0, 0, -2}, 0.5f},
      {"falling does not count", {0, -9, 0}, 0.f},
      {"faster than walking", {6, 0, 8}, 2.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    body->SetVelocity(c.velocity);
    world.Step(kFrame);
    EXPECT_NEAR(animator->GetFloat("WalkSpeed"), c.walkSpeed, 1e-4f);
    EXPECT_NEAR(driver->walkSpeed, c.walkSpeed, 1e-4f);
  }
}

TEST_F(PlayerAnimatorControllerTest, FindsItsNeighboursAboveAndBelowAndPlaysTheDeath) {
  EXPECT_EQ(driver->Rb(), body);
  EXPECT_EQ(driver->Walker(), walker);
  EXPECT_EQ(driver->GetAnimator(), animator);
  EXPECT_EQ(driver->PlayerMover(), nullptr) << "this character has none";
  driver->PlayDeathAnimation();
  EXPECT_TRUE(animator->GetBool("Die"));
}

}  // namespace
