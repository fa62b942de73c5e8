// Rigid bodies: gravity and resting, contacts, freezing, sleeping, kinematic switches, pushes.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace physicstest {
namespace {

using engine::ForceMode;
using engine::Rigidbody;
using engine::Vec3;

class BodyTest : public PhysicsTest {
 protected:
  // A static floor whose top is at y = 0, and a falling 1 x 1 x 1 box of 1 kg above it.
  BodyTest() {
    floor = Box("Floor", Vec3(0, -0.5f, 0), Vec3(40.f, 1.f, 40.f), false, Body::None);
    crate = Box("Crate", Vec3(0, 3.f, 0), Vec3(1.f), false, Body::None);
    rb = crate->AddComponent<Rigidbody>();
  }
  engine::Object* floor;
  engine::Object* crate;
  Rigidbody* rb;
};

TEST_F(BodyTest, FallsAndRestsOnTheFloor) {
  Steps(10);
  const float y = crate->GetTransform().Position().y;
  EXPECT_LT(y, 3.f);
  EXPECT_LT(rb->Velocity().y, -1.5f);  // about g * 0.2 s
  Steps(140);
  EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(glm::length(rb->Velocity()), 0.f, 0.05f);
  EXPECT_TRUE(rb->IsSleeping());  // at rest for well over the two seconds it takes
}

TEST_F(BodyTest, CollisionEnterOnceWithContactsSeenFromEachSide) {
  Steps(150);
  ASSERT_EQ(Rec(crate).collisions, 1);
  ASSERT_EQ(Rec(floor).collisions, 1);
  const engine::Collision& c = Rec(crate).lastCollision;
  EXPECT_EQ(c.collider, floor->GetComponent<engine::Collider>());
  EXPECT_EQ(c.thisCollider, crate->GetComponent<engine::Collider>());
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_GE(c.contactCount, 1);
  EXPECT_NEAR(c.contacts[0].normal.y, 1.f, 1e-3f);  // from the floor towards the crate
  EXPECT_NEAR(c.contacts[0].point.y, 0.f, 0.15f);   // it fell more than 0.1 in that step
  EXPECT_GT(c.relativeVelocity.y, 5.f);             // the floor rises towards the falling crate
  const engine::Collision& f = Rec(floor).lastCollision;
  EXPECT_EQ(f.collider, crate->GetComponent<engine::Collider>());
  EXPECT_EQ(f.rigidbody, rb);
  EXPECT_NEAR(f.contacts[0].normal.y, -1.f, 1e-3f);
  EXPECT_LT(f.relativeVelocity.y, -5.f);
}

TEST_F(BodyTest, AKinematicBodyMeetingAStaticOneMakesNoCollision) {
  rb->SetKinematic(true);
  crate->GetTransform().SetPosition(Vec3(0, 0.4f, 0));  // sunk into the floor
  Steps(5);
  EXPECT_EQ(Rec(crate).collisions, 0);
  EXPECT_NEAR(crate->GetTransform().Position().y, 0.4f, 1e-6f);
}

TEST_F(BodyTest, FrozenAxesDoNotTurn) {
  rb->SetUseGravity(false);
  rb->SetFreezeRotation(false, true, false);  // yaw frozen
  rb->SetAngularVelocity(Vec3(0, 5.f, 0));
  Steps(10);
  EXPECT_NEAR(glm::angle(crate->GetTransform().Rotation()), 0.f, 1e-5f);
  rb->SetFreezeRotation(true, false, true);  // now only yaw may turn
  rb->SetAngularVelocity(Vec3(3.f, 5.f, 3.f));
  Steps(10);
  const Vec3 forward = crate->GetTransform().Forward();
  EXPECT_NEAR(forward.y, 0.f, 1e-4f);  // still upright
  EXPECT_GT(glm::angle(crate->GetTransform().Rotation()), 0.5f);
  EXPECT_NEAR(rb->AngularVelocity().x, 0.f, 1e-5f);
}

TEST_F(BodyTest, AVelocityWakesASleepingBody) {
  Steps(200);
  ASSERT_TRUE(rb->IsSleeping());
  rb->SetVelocity(Vec3(2.f, 0, 0));
  Steps(5);
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_GT(crate->GetTransform().Position().x, 0.1f);
}

TEST_F(BodyTest, NeverSleepsKeepsABodyAwake) {
  rb->SetNeverSleeps(true);
  Steps(200);
  EXPECT_FALSE(rb->IsSleeping());
}

// As items do: switched kinematic while carried, back to simulated when released.
TEST_F(BodyTest, KinematicSwitchAtRunTime) {
  Steps(10);
  rb->SetKinematic(true);
  const float y = crate->GetTransform().Position().y;
  rb->AddForce(Vec3(0, 0, -4.f), ForceMode::Impulse);  // a push meets a kinematic body
  Steps(10);
  EXPECT_FLOAT_EQ(crate->GetTransform().Position().y, y);
  EXPECT_FLOAT_EQ(crate->GetTransform().Position().z, 0.f);
  crate->GetTransform().SetPosition(Vec3(0, 2.f, 0));  // carried somewhere by transform
  Steps(1);
  EXPECT_FLOAT_EQ(crate->GetTransform().Position().y, 2.f);
  rb->SetKinematic(false);
  EXPECT_EQ(rb->Velocity(), Vec3(0.f));  // starts at rest
  rb->AddForce(Vec3(0, 0, -4.f), ForceMode::Impulse);
  EXPECT_NEAR(rb->Velocity().z, -4.f, 1e-4f);  // 4 N s on 1 kg
  Steps(5);
  EXPECT_LT(crate->GetTransform().Position().y, 2.f);
  EXPECT_LT(crate->GetTransform().Position().z, -0.3f);
}

TEST_F(BodyTest, ForceModes) {
  rb->SetUseGravity(false);
  rb->SetMass(2.f);
  struct Case {
    ForceMode mode;
    float expectedVelocity;  // after one step with (2, 0, 0) on 2 kg
  };
  for (const Case& c : {Case{ForceMode::Impulse, 1.f}, Case{ForceMode::VelocityChange, 2.f},
                        Case{ForceMode::Force, 0.02f}, Case{ForceMode::Acceleration, 0.04f}}) {
    rb->SetVelocity(Vec3(0.f));
    rb->AddForce(Vec3(2.f, 0, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST_F(BodyTest, MovingADynamicBodyByTransformTeleportsIt) {
  Steps(5);
  crate->GetTransform().SetPosition(Vec3(10.f, 5.f, 0));
  Steps(1);
  EXPECT_NEAR(crate->GetTransform().Position().x, 10.f, 1e-4f);
  EXPECT_NEAR(crate->GetTransform().Position().y, 5.f, 0.1f);
}

TEST_F(BodyTest, MovePositionPlacesAKinematicBodyAtTheNextStep) {
  rb->SetKinematic(true);
  rb->MovePosition(Vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(crate->GetTransform().Position(), Vec3(0, 3.f, 0));
  Steps(1);
  EXPECT_EQ(crate->GetTransform().Position(), Vec3(1.f, 2.f, 3.f));
  // Moved kinematic bodies carry the velocity of their motion.
  rb->MovePosition(Vec3(1.1f, 2.f, 3.f));
  Steps(1);
  EXPECT_NEAR(rb->Velocity().x, 5.f, 1e-2f);
}

TEST_F(BodyTest, AKinematicBodyPushesADynamicOne) {
  rb->SetUseGravity(false);
  auto* pusher = Box("Pusher", Vec3(-2.f, 3.f, 0), Vec3(1.f), false, Body::Kinematic);
  for (int i = 1; i <= 30; ++i) {
    pusher->GetTransform().SetPosition(Vec3(-2.f + 0.1f * static_cast<float>(i), 3.f, 0));
    world.Step(kStep);
  }
  EXPECT_GT(crate->GetTransform().Position().x, 0.5f);
  EXPECT_EQ(Rec(crate).collisions, 1);
  EXPECT_EQ(Rec(crate).lastCollision.rigidbody, pusher->GetComponent<Rigidbody>());
}

TEST_F(BodyTest, ContinuousDetectionStopsAFastSmallBodyAtAThinWall) {
  Box("Wall", Vec3(5.f, 3.f, 0), Vec3(0.1f, 4.f, 4.f), false, Body::None);
  auto* bullet = Sphere("Bullet", Vec3(0, 3.f, 0), 0.05f, false, Body::Dynamic);
  auto* brb = bullet->GetComponent<Rigidbody>();
  brb->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
  brb->SetVelocity(Vec3(200.f, 0, 0));  // 4 world units per step
  Steps(5);
  EXPECT_LT(bullet->GetTransform().Position().x, 5.f);
}

TEST_F(BodyTest, BodyWithoutColliderStillFalls) {
  crate->GetComponent<engine::Collider>()->SetEnabled(false);  // as a carried item's collider
  Steps(50);                                            // one second: about 4.9 world units down
  EXPECT_LT(crate->GetTransform().Position().y, -1.f);  // nothing holds it up any more
}

TEST_F(BodyTest, DisabledBodyLeavesItsCollidersStatic) {
  Steps(150);
  rb->SetEnabled(false);
  EXPECT_EQ(physics.BodyCount(), 0u);
  EXPECT_EQ(physics.ColliderCount(), 2u);
  EXPECT_EQ(crate->GetComponent<engine::Collider>()->AttachedRigidbody(), nullptr);
  // A second crate can now land on the first one.
  auto* top = Box("Top", Vec3(0, 3.f, 0), Vec3(1.f), false, Body::None);
  top->AddComponent<Rigidbody>();
  Steps(150);
  EXPECT_NEAR(top->GetTransform().Position().y, 1.5f, 0.05f);
}

TEST_F(BodyTest, TwoCollidersOnOneBodyFormOneShape) {
  crate->SetActive(false);
  auto* rod = world.CreateObject("Rod");
  rod->GetTransform().SetPosition(Vec3(5.f, 3.f, 0));
  auto* left = rod->AddComponent<engine::BoxCollider>();
  left->SetCenter(Vec3(-1.f, 0, 0));
  auto* right = rod->AddComponent<engine::BoxCollider>();
  right->SetCenter(Vec3(1.f, 0, 0));
  right->SetSize(Vec3(1.f, 2.f, 1.f));
  rod->AddComponent<Rigidbody>()->SetFreezeRotation(true);
  rod->AddComponent<Recorder>();
  Steps(150);
  // The taller right box holds the rod up by its half height.
  EXPECT_NEAR(rod->GetTransform().Position().y, 1.f, 0.05f);
  EXPECT_EQ(Rec(rod).collisions, 1);
  EXPECT_EQ(Rec(floor).lastCollision.collider, right);
  EXPECT_EQ(Rec(rod).lastCollision.thisCollider, right);
  EXPECT_EQ(physics.BodyCount(), 1u);
}

TEST_F(BodyTest, CharacterDrivenByVelocityEveryStep) {
  auto* ch = world.CreateObject("Player");
  ch->GetTransform().SetPosition(Vec3(0, 0, 5.f));
  auto* capsule = ch->AddComponent<engine::CapsuleCollider>();
  capsule->SetCenter(Vec3(0, 1.f, 0));
  auto* body = ch->AddComponent<Rigidbody>();
  body->SetFreezeRotation(true);
  body->SetNeverSleeps(true);
  for (int i = 0; i < 50; ++i) {  // one second at 4 world units per second along x
    body->SetVelocity(Vec3(4.f, body->Velocity().y, 0));
    world.Step(kStep);
  }
  EXPECT_NEAR(ch->GetTransform().Position().x, 4.f, 0.1f);
  EXPECT_NEAR(ch->GetTransform().Position().y, 0.f, 0.05f);  // standing on the floor
  EXPECT_NEAR(glm::angle(ch->GetTransform().Rotation()), 0.f, 1e-4f);
}

}  // namespace
}  // namespace physicstest
