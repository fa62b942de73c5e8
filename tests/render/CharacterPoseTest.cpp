// Limb poses from the animator's parameters, and the rig that applies them.
#include <gtest/gtest.h>

#include "engine/AssetDatabase.h"
#include "engine/Project.h"
#include "engine/World.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/render/CharacterPose.h"
#include "engine/render/CharacterRig.h"

namespace {

using engine::CharacterPoseInput;
using engine::EvaluateCharacterPose;

// Checks limb angles first as a pure function of speed, phase and time since death, then through a
// CharacterRig that takes those inputs from an Animator and turns real objects. The pose tests
// compare results with one another more than with fixed angles, so the swing's size can be tuned
// without breaking them. The rig test is one continuous story: each Animate call passes a later
// game time, and the walk cycle advances by the difference.
constexpr float kQuarter = 1.5707963f;  // radians: the widest point of the swing

TEST(CharacterPoseTest, WalkSwingsOppositeLimbsMoreAtHigherSpeed) {
  // Fields not set here keep their defaults, so these poses belong to a living figure.
  const auto at = [](float speed, float phase, bool carrying = false) {
    CharacterPoseInput in;
    in.walkSpeed = speed;
    in.phase = phase;
    in.carrying = carrying;
    return EvaluateCharacterPose(in);
  };
  // Taken at the widest point of the swing, so the zeros come from the speed and not from a phase
  // where the legs happen to cross.
  const engine::CharacterPose still = at(0.f, kQuarter);
  EXPECT_EQ(still.leftLeg, 0.f);
  EXPECT_EQ(still.leftArm, 0.f);
  EXPECT_EQ(still.bodyLift, 0.f);

  const engine::CharacterPose slow = at(1.5f, kQuarter), fast = at(5.f, kQuarter);
  EXPECT_GT(fast.leftLeg, slow.leftLeg);
  EXPECT_GT(slow.leftLeg, 0.f);
  EXPECT_FLOAT_EQ(fast.rightLeg, -fast.leftLeg);
  EXPECT_LT(fast.leftArm, 0.f) << "an arm swings against its own side's leg";
  EXPECT_GT(fast.bodyLift, slow.bodyLift);
  // Speeds of 5 and 20 give the same angle, so the swing has reached its limit by 5.
  EXPECT_FLOAT_EQ(at(20.f, kQuarter).leftLeg, fast.leftLeg) << "the stride stops widening";
  EXPECT_FLOAT_EQ(at(5.f, -kQuarter).leftLeg, -fast.leftLeg) << "half a cycle later";

  // Carrying holds both arms out front whatever the legs do.
  for (float phase : {0.f, kQuarter, 2.f}) {
    const engine::CharacterPose c = at(5.f, phase, true);
    EXPECT_GT(c.leftArm, 45.f);
    EXPECT_EQ(c.leftArm, c.rightArm);
    // The same speed and phase without carrying give the same leg angle: carrying overrides the
    // arms alone.
    EXPECT_FLOAT_EQ(c.leftLeg, at(5.f, phase).leftLeg);
  }
}

TEST(CharacterPoseTest, TheFallTipsOverOnceAndStaysDown) {
  CharacterPoseInput in;
  in.walkSpeed = 5.f;
  in.phase = kQuarter;
  // Below any expected angle, so the first comparison passes even when the fall starts at 0.
  float previous = -1.f;
  // Times before, at and well past the end of the fall. The angle may never shrink, and the last
  // two show that it stays at 90 degrees.
  for (float t : {0.f, 0.1f, 0.3f, engine::kFallSeconds, 2.f, 10.f}) {
    in.dieSeconds = t;
    const engine::CharacterPose p = EvaluateCharacterPose(in);
    // Equal angles are allowed, since the pose holds still once the figure is down.
    EXPECT_GE(p.fall, previous);
    EXPECT_EQ(p.leftLeg, 0.f) << "no walking while falling";
    previous = p.fall;
  }
  EXPECT_FLOAT_EQ(previous, 90.f);
}

// A figure with an animator: walking moves the legs about their hips, the walk cycle follows
// the game time, and the Die state lays the root down.
TEST(CharacterRigTest, PosesLimbsFromTheAnimatorAroundTheirRestPoses) {
  engine::World world;
  engine::RegisterEngineTypes(world.Registry());
  auto& controller = world.Assets().Add<engine::AnimatorController>("Rig");
  controller.parameters = {{"WalkSpeed", engine::AnimatorParameterType::Float, 0.f, 0, false},
                           {"Die", engine::AnimatorParameterType::Trigger, 0.f, 0, false}};
  controller.states = {{"Idle", 1.f, true, 1.f, {}}, {"Die", 1.5f, false, 1.f, {}}};
  controller.transitions = {
      {"", "Die", {{"Die", engine::AnimatorConditionMode::If, 0.f}}, false, 0.f}};
  controller.defaultState = "Idle";
  // Called once parameters, states, transitions and the default state are all in place.
  controller.Build();
  engine::Object* root = world.CreateObject("Model");
  auto* animator = root->AddComponent<engine::Animator>();
  animator->controller = &controller;
  auto* rig = root->AddComponent<engine::CharacterRig>();
  engine::Object* leg = world.CreateObject("LeftLeg", root);
  leg->GetTransform().SetLocalPosition({-0.15f, 0.6f, 0.f});
  rig->leftLeg = leg;
  world.Step(0.02f);

  // The first call gives the rig a starting time. With no walking speed the leg keeps its rest
  // pose, facing +z.
  rig->Animate(1.0);
  EXPECT_NEAR(glm::length(leg->GetTransform().Forward() - engine::Vec3(0, 0, 1)), 0.f, 1e-5f);
  animator->SetFloat("WalkSpeed", 5.f);
  rig->Animate(1.1);  // 0.1 s at 5 world units per second
  // The phase follows distance, not time alone: 0.1 s × 5 units per second is 0.5 units, times the
  // cycle per unit.
  EXPECT_NEAR(rig->Phase(), 0.5f * engine::kWalkCyclePerUnit, 1e-4f);
  const engine::Vec3 down = leg->GetTransform().Rotation() * engine::Vec3(0, -1, 0);
  EXPECT_GT(down.z, 0.1f) << "the left leg swings forward first";
  EXPECT_FLOAT_EQ(leg->GetTransform().LocalPosition().x, -0.15f) << "limbs turn in place";

  // A switched-off animator leaves the limbs to whoever holds them (a ragdoll's physics).
  animator->SetEnabled(false);
  // A turn about z, which the forward and backward walk swing would not produce, so any posing by
  // the rig would show.
  const engine::Quat held = glm::angleAxis(1.f, engine::Vec3(0, 0, 1));
  leg->GetTransform().SetLocalRotation(held);
  rig->Animate(1.2);
  EXPECT_EQ(leg->GetTransform().LocalRotation(), held);
  // Switched on again before the trigger is set, so that the steps below can take the animator
  // into Die.
  animator->SetEnabled(true);

  animator->SetTrigger("Die");
  // 60 steps of 0.02 s are 1.2 s of game time, enough to enter Die.
  for (int i = 0; i < 60; ++i) world.Step(0.02f);
  ASSERT_TRUE(animator->IsInState("Die"));
  rig->Animate(3.0);
  // The root's up axis has tipped from +y to +z, a quarter turn forward.
  EXPECT_NEAR(root->GetTransform().Up().z, 1.f, 1e-3f) << "lying face down, head forward";
}

}  // namespace
