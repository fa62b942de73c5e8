// Collider geometry for the navigation baker, bounds, and colliders built from the data files.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/DataError.h"
#include "engine/Project.h"
#include "engine/SceneManager.h"
#include "engine/TempAssets.h"
#include "engine/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"

namespace physicstest {
namespace {

using engine::Vec3;

// Every triangle faces away from `inside`, every vertex lies within the bounds (plus slack).
void ExpectClosedOutward(const engine::Collider& c, const Vec3& inside, size_t minTriangles) {
  std::vector<float> xyz{9.f, 9.f, 9.f};  // something already there: indices must skip it
  std::vector<int> tris{0, 0, 0};
  c.AppendWorldGeometry(xyz, tris);
  ASSERT_GE(tris.size(), 3 + minTriangles * 3);
  const engine::Bounds b = c.WorldBounds();
  auto v = [&](int i) { return Vec3(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]); };
  for (size_t t = 3; t < tris.size(); t += 3) {
    ASSERT_GE(tris[t], 1);
    const Vec3 a = v(tris[t]), bb = v(tris[t + 1]), cc = v(tris[t + 2]);
    const Vec3 n = glm::cross(bb - a, cc - a);
    EXPECT_GT(glm::dot(n, (a + bb + cc) / 3.f - inside), 0.f) << "triangle " << t / 3;
  }
  for (size_t i = 1; i < xyz.size() / 3; ++i) {
    const Vec3 p = v(static_cast<int>(i));
    const engine::Bounds slack{b.center, b.extents + Vec3(1e-4f)};
    EXPECT_TRUE(slack.Contains(p));
  }
}

TEST_F(PhysicsTest, BoxGeometryAndBoundsFollowTheTransform) {
  engine::Object* o = world.CreateObject("Box");
  o->GetTransform().SetPosition(Vec3(1.f, 2.f, 3.f));
  o->GetTransform().SetEulerAngles(Vec3(0, 45.f, 0));
  o->GetTransform().SetLocalScale(Vec3(2.f, 1.f, 1.f));
  auto* box = o->AddComponent<engine::BoxCollider>();
  box->SetSize(Vec3(1.f, 2.f, 1.f));
  box->SetCenter(Vec3(0, 1.f, 0));
  ExpectClosedOutward(*box, Vec3(1.f, 3.f, 3.f), 12);
  const engine::Bounds b = box->WorldBounds();
  EXPECT_NEAR(b.center.y, 3.f, 1e-5f);
  EXPECT_NEAR(b.extents.y, 1.f, 1e-5f);
  EXPECT_NEAR(b.extents.x, 0.75f * std::sqrt(2.f), 1e-5f);  // (1 + 0.5) / sqrt 2 after the turn
  EXPECT_EQ(box->WorldHalfExtents(), Vec3(1.f, 1.f, 0.5f));
}

TEST_F(PhysicsTest, RoundShapesAreApproximatedAroundTheirCore) {
  engine::Object* o = world.CreateObject("Round");
  o->GetTransform().SetPosition(Vec3(0, 1.f, 0));
  o->GetTransform().SetLocalScale(Vec3(1.f, 2.f, 3.f));
  auto* sphere = o->AddComponent<engine::SphereCollider>();  // radius 0.5 x 3
  ExpectClosedOutward(*sphere, Vec3(0, 1.f, 0), 50);
  EXPECT_FLOAT_EQ(sphere->WorldRadius(), 1.5f);
  EXPECT_EQ(sphere->WorldBounds().extents, Vec3(1.5f));

  engine::Object* c = world.CreateObject("Capsule");
  c->GetTransform().SetEulerAngles(Vec3(0, 0, 90.f));  // lying along x
  auto* capsule = c->AddComponent<engine::CapsuleCollider>();
  capsule->SetHeight(3.f);
  capsule->SetRadius(0.5f);
  ExpectClosedOutward(*capsule, Vec3(0.f), 50);
  const engine::Bounds b = capsule->WorldBounds();
  EXPECT_NEAR(b.extents.x, 1.5f, 1e-5f);
  EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
  capsule->SetHeight(0.2f);  // never shorter than its two caps
  EXPECT_FLOAT_EQ(capsule->WorldHeight(), 1.f);
}

TEST(BoundsTest, EncapsulateContainsIntersects) {
  engine::Bounds b = engine::Bounds::FromMinMax(Vec3(1.f), Vec3(-1.f));
  EXPECT_EQ(b.Min(), Vec3(-1.f));
  b.Encapsulate(Vec3(3.f, 0, 0));
  EXPECT_EQ(b.Max(), Vec3(3.f, 1.f, 1.f));
  EXPECT_EQ(b.center, Vec3(1.f, 0, 0));
  EXPECT_TRUE(b.Contains(Vec3(3.f, 1.f, 1.f)));  // the boundary counts
  EXPECT_FALSE(b.Contains(Vec3(3.1f, 0, 0)));
  EXPECT_TRUE(b.Intersects(engine::Bounds{Vec3(4.f, 0, 0), Vec3(1.f)}));
  EXPECT_FALSE(b.Intersects(engine::Bounds{Vec3(4.1f, 0, 0), Vec3(1.f)}));
}

// A zone and a kinematic character written in a scene file, as the designer does.
TEST(PhysicsDataTest, ScenesBuildCollidersAndBodies) {
  enginetest::TempAssets dir;
  dir.Write("build.json", R"({"scenes": [{"name": "Level", "path": "scenes/Level.json"}]})");
  dir.Write("scenes/Level.json", R"({"objects": [
    {"name": "Zone", "layer": 5, "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 2], "center": [0, 0.5, 0]},
      {"type": "Recorder"}]},
    {"name": "Agent", "position": [0.5, 0, 0], "components": [
      {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
      {"type": "Rigidbody", "isKinematic": true, "mass": 60, "freezeRotationY": true,
       "collisionDetectionMode": "ContinuousSpeculative"}]},
    {"name": "Off", "components": [{"type": "SphereCollider", "enabled": false, "radius": 2}]}
  ]})");
  engine::World world;
  engine::RegisterEngineTypes(world.Registry());
  engine::RegisterPhysicsTypes(world.Registry());
  world.Registry().Component<Recorder>("Recorder");
  std::string error;
  ASSERT_TRUE(engine::LoadProject(world, dir.Dir(), &error)) << error;
  ASSERT_NE(world.Scenes().LoadScene("Level", &error), nullptr) << error;
  auto& physics = engine::PhysicsWorld::Of(world);
  EXPECT_EQ(physics.ColliderCount(), 2u);  // the disabled sphere takes no part
  EXPECT_EQ(physics.BodyCount(), 1u);

  auto* agent = world.FindObjectOfType<engine::Rigidbody>();
  ASSERT_NE(agent, nullptr);
  EXPECT_TRUE(agent->IsKinematic());
  EXPECT_FLOAT_EQ(agent->Mass(), 60.f);
  EXPECT_TRUE(agent->FreezeRotationY());
  EXPECT_EQ(agent->GetCollisionDetectionMode(), engine::CollisionDetectionMode::ContinuousSpeculative);
  auto* capsule = agent->GetObject().GetComponent<engine::CapsuleCollider>();
  EXPECT_FLOAT_EQ(capsule->Height(), 1.8f);
  EXPECT_EQ(capsule->Center(), Vec3(0, 0.9f, 0));

  world.Step(kStep);
  auto* zone = world.FindObjectOfType<Recorder>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->enters, 1);
  EXPECT_EQ(zone->lastOther, capsule);
}

TEST(PhysicsDataTest, UnknownAndBadFieldsAreFaults) {
  engine::World world;
  engine::RegisterPhysicsTypes(world.Registry());
  const engine::TypeInfo* box = world.Registry().Find("BoxCollider");
  ASSERT_NE(box, nullptr);
  engine::Object* o = world.CreateObject("o");
  o->SetActive(false);
  engine::Component* c = box->addTo(*o);
  engine::ReadContext ctx{world.Registry(), nullptr, "scene.json", {"objects", "0"}, {}};
  try {
    world.Registry().ReadFields(*box, box->fromComponent(c), engine::Json{{"radius", 1}}, ctx);
    ADD_FAILURE() << "a box has no radius";
  } catch (const engine::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("radius"), std::string::npos) << e.what();
  }
  world.Registry().ReadFields(*box, box->fromComponent(c),
                              engine::Json{{"size", {1, 2, 3}}, {"isTrigger", true}}, ctx);
  EXPECT_EQ(static_cast<engine::BoxCollider*>(c)->Size(), Vec3(1.f, 2.f, 3.f));
  EXPECT_TRUE(static_cast<engine::BoxCollider*>(c)->IsTrigger());
}

}  // namespace
}  // namespace physicstest
