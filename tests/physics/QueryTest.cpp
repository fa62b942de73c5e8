// Ray and line casts: what they hit, where, and what the layer mask and triggers change.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/physics/RaycastHit.h"

namespace physicstest {
namespace {

using engine::RaycastHit;
using engine::Vec3;

// Casts rays and lines at a solid wall and checks the first collider hit, the point, the normal
// and the distance. The fixture places that wall on layer 6 and syncs it before each test body
// runs, so a query works without a simulation step. Tests that add or move objects must call
// SyncTransforms themselves before casting, because queries read the physics state and not the
// live transforms.
constexpr uint32_t kAll = engine::LayerTable::kAll;

class QueryTest : public PhysicsTest {
 protected:
  QueryTest() {
    // Centred at z = 5 and 1 deep, so the face towards the origin is at z = 4.5; x and y each span
    // -2 to 2.
    wall = Box("Wall", Vec3(0, 0, 5.f), Vec3(4.f, 4.f, 1.f), false, Body::None);
    wall->SetLayer(6);
    physics.SyncTransforms();
  }
  engine::Object* wall;
};

TEST_F(QueryTest, RaycastReportsPointNormalDistanceAndCollider) {
  RaycastHit hit;
  // The direction has length 2, yet the distance below is 4.5 and not 2.25: it is measured in
  // world units, whatever the vector's length.
  ASSERT_TRUE(physics.Raycast(Vec3(0.5f, 0, 0), Vec3(0, 0, 2.f), 100.f, kAll, &hit));
  EXPECT_EQ(hit.collider, wall->GetComponent<engine::Collider>());
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 0.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_FALSE(physics.Raycast(Vec3(0.5f, 0, 0), Vec3(0, 0, 1.f), 4.f, kAll, &hit));  // too short
  EXPECT_FALSE(physics.Raycast(Vec3(0.5f, 0, 0), Vec3(0, 0, -1.f), 100.f, kAll, &hit));
}

TEST_F(QueryTest, LinecastWithAndWithoutTheLayerInTheMask) {
  RaycastHit hit;
  EXPECT_TRUE(physics.Linecast(Vec3(0, 1, 0), Vec3(0, 1, 10.f), 1u << 6, &hit));
  EXPECT_FALSE(physics.Linecast(Vec3(0, 1, 0), Vec3(0, 1, 10.f), kAll & ~(1u << 6), &hit));
  EXPECT_FALSE(physics.Linecast(Vec3(0, 1, 0), Vec3(0, 1, 4.f), kAll, &hit));  // ends short of it
}

TEST_F(QueryTest, TriggersAreHitOnlyWhenAsked) {
  auto* zone = Box("Zone", Vec3(0, 0, 2.f), Vec3(4.f, 4.f, 1.f), true, Body::None);
  physics.SyncTransforms();
  RaycastHit hit;
  // The zone spans z = 1.5 to 2.5, in front of the wall, so without the last argument the line
  // passes through it.
  ASSERT_TRUE(physics.Linecast(Vec3(0), Vec3(0, 0, 10.f), kAll, &hit));
  EXPECT_EQ(hit.collider, wall->GetComponent<engine::Collider>());
  ASSERT_TRUE(physics.Linecast(Vec3(0), Vec3(0, 0, 10.f), kAll, &hit, true));
  EXPECT_EQ(hit.collider, zone->GetComponent<engine::Collider>());
}

TEST_F(QueryTest, QueriesSeeTheLastStepUntilSynced) {
  RaycastHit hit;
  wall->GetTransform().SetPosition(Vec3(0, 0, 8.f));
  // Not synced yet, so the old face at 5 - 0.5 = 4.5 is still hit; after the sync it is 8 - 0.5 =
  // 7.5.
  ASSERT_TRUE(physics.Linecast(Vec3(0), Vec3(0, 0, 20.f), kAll, &hit));
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  physics.SyncTransforms();
  ASSERT_TRUE(physics.Linecast(Vec3(0), Vec3(0, 0, 20.f), kAll, &hit));
  EXPECT_NEAR(hit.point.z, 7.5f, 1e-3f);
}

TEST_F(QueryTest, ARayStartingInsideAShapeMissesIt) {
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast(Vec3(0, 0, 5.f), Vec3(0, 0, 1.f), 10.f, kAll, &hit));
}

TEST_F(QueryTest, HitsTheRightColliderOfABodyAndShapesOfEveryKind) {
  auto* body = world.CreateObject("Body");
  body->GetTransform().SetPosition(Vec3(10.f, 0, 0));
  auto* low = body->AddComponent<engine::SphereCollider>();
  low->SetCenter(Vec3(0, -2.f, 0));
  auto* high = body->AddComponent<engine::CapsuleCollider>();  // radius 0.5, height 2
  high->SetCenter(Vec3(0, 2.f, 0));
  auto* rb = body->AddComponent<engine::Rigidbody>();
  rb->SetKinematic(true);
  physics.SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(physics.Linecast(Vec3(10.f, 10.f, 0), Vec3(10.f, -10.f, 0), kAll, &hit));
  EXPECT_EQ(hit.collider, high);
  EXPECT_NEAR(hit.point.y, 3.f, 1e-3f);  // the capsule's top
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
  // From below, the sphere comes first: its centre at y = -2 less a radius of 0.5 gives -2.5.
  ASSERT_TRUE(physics.Linecast(Vec3(10.f, -10.f, 0), Vec3(10.f, 10.f, 0), kAll, &hit));
  EXPECT_EQ(hit.collider, low);
  EXPECT_NEAR(hit.point.y, -2.5f, 1e-3f);
  EXPECT_EQ(hit.collider->AttachedRigidbody(), rb);
}

}  // namespace
}  // namespace physicstest
