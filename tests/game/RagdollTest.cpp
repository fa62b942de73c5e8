// The ragdoll: a figure's limbs switch between animated (kinematic, no collision) and simulated,
// the player's falls forward when a stage fails and stands up when the store takes it back.
#include "game/base/RagdolController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <engine/Object.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>
#include <engine/input/Input.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/CapsuleCollider.h>
#include <engine/physics/Joint.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "game/base/EventManager.h"
#include "game/base/GameManager.h"
#include "support/ShippedLevelFixture.h"

namespace {

using engine::CollisionDetectionMode;
using engine::Vec3;
constexpr float kFrame = 1.f / 60.f;  // seconds

// A standing figure on a floor: its own body and capsule on "Figure", a torso with two legs
// jointed to it under "Figure/Model", which carries the animator.
class RagdollTest : public ::testing::Test {
 protected:
  RagdollTest() {
    SetUpGameWorld(world);
    engine::Object* floor = world.CreateObject("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});

    figure = world.CreateObject("Figure");
    figure->SetActive(false);  // comes alive once whole
    main = figure->AddComponent<engine::Rigidbody>();
    main->SetFreezeRotation(true);
    capsule = figure->AddComponent<engine::CapsuleCollider>();
    capsule->SetCenter({0, 0.8f, 0});
    capsule->SetHeight(1.6f);
    engine::Object* model = world.CreateObject("Model", figure);
    animator = model->AddComponent<engine::Animator>();
    torso = Limb("Torso", model, {0, 0.6f, 0}, {0, 0.5f, 0}, 0.8f, nullptr);
    Limb("LeftLeg", model, {-0.15f, 0.6f, 0}, {0, -0.3f, 0}, 0.6f, torso);
    Limb("RightLeg", model, {0.15f, 0.6f, 0}, {0, -0.3f, 0}, 0.6f, torso);
    ragdoll = figure->AddComponent<RagdolController>();
    ragdoll->ragdollRoot = model;
    figure->SetActive(true);
  }

  engine::Rigidbody* Limb(const char* name, engine::Object* parent, Vec3 at, Vec3 centre,
                          float height, engine::Rigidbody* to) {
    engine::Object* o = world.CreateObject(name, parent);
    o->GetTransform().SetLocalPosition(at);
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->SetMass(10.f);
    auto* c = o->AddComponent<engine::CapsuleCollider>();
    c->SetCenter(centre);
    c->SetRadius(0.12f);
    c->SetHeight(height);
    if (to) o->AddComponent<engine::Joint>()->connectedBody = to;
    return rb;
  }

  // Whether the limbs and the figure's own body are as animated (false) or as fallen (true).
  void ExpectRagdoll(bool on) {
    EXPECT_EQ(ragdoll->IsRagdollActive(), on);
    EXPECT_EQ(animator->Enabled(), !on);
    ASSERT_EQ(ragdoll->RagdollRigidbodies().size(), 3u);
    ASSERT_EQ(ragdoll->RagdollColliders().size(), 3u);
    for (const auto& b : ragdoll->RagdollRigidbodies()) EXPECT_EQ(b->IsKinematic(), !on);
    for (const auto& c : ragdoll->RagdollColliders()) EXPECT_EQ(c->Enabled(), on);
  }
  void ExpectMain(bool walking) {
    EXPECT_EQ(main->IsKinematic(), !walking);
    EXPECT_EQ(capsule->Enabled(), walking);
    EXPECT_EQ(
        main->GetCollisionDetectionMode(),
        walking ? CollisionDetectionMode::Discrete : CollisionDetectionMode::ContinuousSpeculative);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }

  engine::World world;
  engine::Object* figure = nullptr;
  engine::Rigidbody* main = nullptr;
  engine::CapsuleCollider* capsule = nullptr;
  engine::Animator* animator = nullptr;
  engine::Rigidbody* torso = nullptr;
  RagdolController* ragdoll = nullptr;
};

TEST_F(RagdollTest, TheFigureStartsAnimatedAndTheLookupLeavesOutItsOwnBodyAndShape) {
  ExpectRagdoll(false);
  ExpectMain(true);
  EXPECT_EQ(ragdoll->MainRigidbody(), main);
  EXPECT_EQ(ragdoll->MainCollider(), capsule);
  EXPECT_EQ(ragdoll->GetAnimator(), animator);
}

TEST_F(RagdollTest, FallingAndStandingUpSwitchLimbsAnimatorOwnBodyAndShape) {
  ragdoll->FreeFall();
  ExpectRagdoll(true);
  ExpectMain(false);
  Frames(60);
  ragdoll->StandUp();
  ExpectRagdoll(false);
  ExpectMain(true);
  // The limbs are back where the animator posed them.
  EXPECT_EQ(torso->GetTransform().LocalPosition(), Vec3(0, 0.6f, 0));
  EXPECT_EQ(torso->GetTransform().LocalRotation(), engine::Quat(1, 0, 0, 0));
}

TEST_F(RagdollTest, WhatFailsAndReturnsDoWhateverTheFigureIsIn) {
  struct Case {
    const char* name;
    bool isPlayer;
    bool fallenFirst;
    bool fail;    // OnFailed, else the return to the store
    bool fallen;  // afterwards
    bool pushed;  // the limbs got the fail's push in that call
  } cases[] = {
      {"a failed stage throws a player", true, false, true, true, true},
      {"a failed stage leaves others standing", false, false, true, false, false},
      {"a second failure does not push again", true, true, true, true, false},
      {"a return without a fall changes nothing", true, false, false, false, false},
      {"a return after a fall stands up", true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ragdoll->isPlayer = c.isPlayer;
    if (c.fallenFirst) ragdoll->FreeFall();
    const Vec3 before = torso->Velocity();
    if (c.fail) {
      ragdoll->OnFailed();
    } else {
      EventManager::OnReturnToStore.Invoke(false);
    }
    ExpectRagdoll(c.fallen);
    ExpectMain(!c.fallen);
    const Vec3 push = torso->Velocity() - before;
    const float expected = c.pushed ? RagdolController::kFailPush / torso->Mass() : 0.f;
    EXPECT_NEAR(push.z, expected, 1e-4f);
    ragdoll->StandUp();
  }
}

TEST_F(RagdollTest, APushOfForceZeroFallsWithoutMoving) {
  ragdoll->RagdollWithForce({0, 0, 1}, 0.f);
  ExpectRagdoll(true);
  for (const auto& b : ragdoll->RagdollRigidbodies()) EXPECT_EQ(b->Velocity(), Vec3(0.f));
}

// On the shipped store: the player walks, a failed stage throws its figure forward, the return
// to the store stands it up and it walks again.
class ShippedRagdollTest : public ShippedLevelFixture {
 protected:
  ShippedRagdollTest() : ShippedLevelFixture("ragdoll") {}

  engine::Object* Player() const {
    std::vector<RagdolController*> found;
    world_->FindObjectsOfType(found);
    for (RagdolController* r : found)
      if (r->GetObject().CompareTag("Player")) return &r->GetObject();
    return nullptr;
  }
  // Steers to the right from the screen's middle for `seconds`, then lets go.
  void Walk(float seconds) {
    auto* input = world_->GetSystem<engine::Input>();
    input->Push(engine::PointerEvent::Kind::Down, {640, 360});
    Seconds(0.05f);
    input->Push(engine::PointerEvent::Kind::Move, {700, 360});
    Seconds(seconds);
    input->Push(engine::PointerEvent::Kind::Up, {700, 360});
    Seconds(0.05f);
  }
};

TEST_F(ShippedRagdollTest, TheFailedPlayerFallsForwardAndStandsUpToWalkAgain) {
  Load();
  engine::Object* player = Player();
  ASSERT_NE(player, nullptr);
  auto* ragdoll = player->GetComponent<RagdolController>();
  engine::Object* body = player->FindChild("Model/Body");
  ASSERT_NE(body, nullptr);
  const Vec3 headLocal{0, 1.62f, 0.02f};
  Walk(0.3f);  // the first touch starts the level
  const Vec3 start = player->GetTransform().Position();
  const Vec3 forward = player->GetTransform().Forward();
  const Vec3 head = body->GetTransform().TransformPoint(headLocal);

  GameManager::Instance(*world_)->CompleteStage(false);
  ASSERT_TRUE(ragdoll->IsRagdollActive());
  Seconds(2.f);
  const Vec3 fallen = body->GetTransform().TransformPoint(headLocal);
  EXPECT_LT(fallen.y, head.y - 1.f) << "the head is down";
  EXPECT_GT(glm::dot(fallen - head, forward), 0.5f) << "ahead of where it stood";
  EXPECT_GT(fallen.y, 0.f) << "on the floor, not through it";
  EXPECT_NEAR(glm::length(player->GetTransform().Position() - start), 0.f, 0.05f)
      << "the own body stays where the figure fell";

  EventManager::OnReturnToStore.Invoke(false);
  EXPECT_FALSE(ragdoll->IsRagdollActive());
  EXPECT_FALSE(ragdoll->MainRigidbody()->IsKinematic());
  EXPECT_TRUE(ragdoll->MainCollider()->Enabled());
  EXPECT_NEAR(body->GetTransform().TransformPoint(headLocal).y, head.y, 0.2f) << "upright again";
  const Vec3 before = player->GetTransform().Position();
  Walk(0.5f);
  EXPECT_GT(glm::length(player->GetTransform().Position() - before), 0.5f);
}

}  // namespace
