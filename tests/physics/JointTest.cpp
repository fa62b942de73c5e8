// Joints between bodies, and simulated bodies nested under one another.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/Joint.h"

namespace physicstest {
namespace {

using engine::Joint;
using engine::Rigidbody;
using engine::Vec3;

class JointTest : public PhysicsTest {
 protected:
  // A kinematic anchor at (0, 5, 0) and a falling ball a unit below it; with `joined`, the
  // ball's joint holds it to the anchor at the anchor's centre.
  void Hang(bool joined, Body anchorBody) {
    anchor = Sphere("anchor", {0, 5, 0}, 0.2f, false, anchorBody);
    ball = Sphere("ball", {0, 4, 0}, 0.2f, false, Body::Dynamic);
    ball->GetComponent<Rigidbody>()->SetUseGravity(true);
    if (!joined) return;
    joint = ball->AddComponent<Joint>();
    joint->connectedBody = anchor->GetComponent<Rigidbody>();
    joint->SetAnchor({0, 1, 0});
  }
  engine::Object* anchor = nullptr;
  engine::Object* ball = nullptr;
  Joint* joint = nullptr;
};

TEST_F(JointTest, AJointHoldsTheBallUnderItsAnchorOnlyWhileItHasTwoBodies) {
  struct Case {
    const char* name;
    bool joined;
    Body anchorBody;
    bool holds;
  } cases[] = {
      {"joined to a kinematic body", true, Body::Kinematic, true},
      {"not joined", false, Body::Kinematic, false},
      {"joined to an object without a body", true, Body::None, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hang(c.joined, c.anchorBody);
    Steps(100);
    const float below = 5.f - ball->GetTransform().Position().y;
    if (c.holds) {
      EXPECT_NEAR(below, 1.f, 0.05f) << "hangs a unit under the anchor";
      EXPECT_TRUE(joint->IsHolding());
    } else {
      EXPECT_GT(below, 5.f) << "fell freely";
      if (joint) {
        EXPECT_FALSE(joint->IsHolding());
      }
    }
    world.DestroyImmediate(anchor);
    world.DestroyImmediate(ball);
    joint = nullptr;
    Steps(1);
  }
}

TEST_F(JointTest, TheJointLetsGoWhileBothBodiesAreKinematicAndTakesHoldAgainWhereTheyAre) {
  Hang(true, Body::Kinematic);
  Steps(10);
  EXPECT_TRUE(joint->IsHolding());
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetKinematic(true);
  Steps(1);
  EXPECT_FALSE(joint->IsHolding());
  // Moved while kinematic: the joint holds the new pose, two units under the anchor.
  ball->GetTransform().SetPosition({0, 3, 0});
  Steps(1);
  rb->SetKinematic(false);
  Steps(100);
  EXPECT_TRUE(joint->IsHolding());
  EXPECT_NEAR(ball->GetTransform().Position().y, 3.f, 0.05f);
}

// A simulated body under another simulated body ends where it was simulated, whichever of the
// two the world met first: both fall side by side the same distance.
TEST_F(JointTest, ASimulatedBodyUnderAnotherFallsAsFarAsItsParent) {
  engine::Object* child = Sphere("child", {2, 10, 0}, 0.2f, false, Body::Dynamic);  // first slot
  engine::Object* parent = Sphere("parent", {0, 10, 0}, 0.2f, false, Body::Dynamic);
  child->SetParent(parent, true);
  child->GetComponent<Rigidbody>()->SetUseGravity(true);
  parent->GetComponent<Rigidbody>()->SetUseGravity(true);
  Steps(50);
  const float fell = 10.f - parent->GetTransform().Position().y;
  EXPECT_GT(fell, 4.f);
  EXPECT_NEAR(10.f - child->GetTransform().Position().y, fell, 1e-3f);
  EXPECT_NEAR(child->GetTransform().Position().x, 2.f, 1e-3f);
}

}  // namespace
}  // namespace physicstest
