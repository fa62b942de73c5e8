// Collider geometry for the navigation baker, bounds, and colliders built from the data files.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/DataError.h"
#include "engine/Project.h"
#include "engine/SceneManager.h"
#include "engine/TempAssets.h"
#include "engine/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "support/Succeeds.h"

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
  ASSERT_TRUE(cs_test::Succeeds(engine::LoadProject(world, dir.Dir())));
  ASSERT_TRUE(cs_test::Succeeds(world.Scenes().LoadScene("Level")));
  auto& physics = engine::PhysicsWorld::Of(world);
  EXPECT_EQ(physics.ColliderCount(), 2u);  // the disabled sphere takes no part
  EXPECT_EQ(physics.BodyCount(), 1u);

  auto* agent = world.FindObjectOfType<engine::Rigidbody>();
  ASSERT_NE(agent, nullptr);
  EXPECT_TRUE(agent->IsKinematic());
  EXPECT_FLOAT_EQ(agent->Mass(), 60.f);
  EXPECT_TRUE(agent->FreezeRotationY());
  EXPECT_EQ(agent->GetCollisionDetectionMode(),
            engine::CollisionDetectionMode::ContinuousSpeculative);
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

// Data written on colliders and bodies already in play (a reload, a copy's fields) takes effect
// through their setters: the simulation is told at once and does not look for it each step.
class LiveDataTest : public PhysicsTest {
 protected:
  LiveDataTest() { engine::RegisterPhysicsTypes(world.Registry()); }
  void Write(engine::Component& c, const engine::Json& fields) {
    const engine::TypeInfo* type = world.Registry().TypeOf(c);
    ASSERT_NE(type, nullptr);
    engine::ReadContext ctx{world.Registry(), nullptr, "live.json", {c.GetObject().Name()}, {}};
    world.Registry().ReadFields(*type, type->fromComponent(&c), fields, ctx);
  }
};

TEST_F(LiveDataTest, TriggerFlagWrittenThroughDataTakesEffect) {
  // A solid box and a kinematic sphere inside it: two solids without a dynamic side meet not.
  auto* zone = Box("Zone", Vec3(0.f), Vec3(2.f), false, Body::None);
  auto* agent = Sphere("Agent", Vec3(0.5f, 0, 0), 0.4f, false, Body::Kinematic);
  Steps(2);
  EXPECT_EQ(Rec(zone).enters, 0);
  Write(*zone->GetComponent<engine::BoxCollider>(), engine::Json{{"isTrigger", true}});
  Steps(1);
  EXPECT_EQ(Rec(zone).enters, 1);
  EXPECT_EQ(Rec(agent).enters, 1);

  // Back to solid through data: a crate dropped on it now rests on top instead of falling
  // through.
  Write(*zone->GetComponent<engine::BoxCollider>(), engine::Json{{"isTrigger", false}});
  agent->SetActive(false);
  auto* crate = Box("Crate", Vec3(0, 3.f, 0), Vec3(1.f), false, Body::Dynamic);
  Write(*crate->GetComponent<engine::Rigidbody>(), engine::Json{{"useGravity", true}});
  Steps(150);
  EXPECT_NEAR(crate->GetTransform().Position().y, 1.5f, 0.05f);
}

TEST_F(LiveDataTest, ShapeWrittenThroughDataTakesEffect) {
  auto* zone = Sphere("Zone", Vec3(0.f), 0.5f, true, Body::None);
  Sphere("Agent", Vec3(1.5f, 0, 0), 0.4f, false, Body::Kinematic);
  Steps(2);
  EXPECT_EQ(Rec(zone).enters, 0);
  Write(*zone->GetComponent<engine::SphereCollider>(), engine::Json{{"radius", 1.5}});
  Steps(1);
  EXPECT_EQ(Rec(zone).enters, 1);
}

// A simulated body's pose written back by the step is no change to bring up to date; a move by
// hand is (a teleport), and the body goes on from there.
TEST_F(PhysicsTest, StepDoesNotLookAgainAtWhatItMovedItself) {
  auto* crate = Box("Crate", Vec3(0, 5.f, 0), Vec3(1.f), false, Body::Dynamic);
  crate->GetComponent<engine::Rigidbody>()->SetUseGravity(true);
  Steps(2);
  const float y = crate->GetTransform().Position().y;
  Steps(1);
  EXPECT_LT(crate->GetTransform().Position().y, y);  // falling
  EXPECT_EQ(physics.SyncedLastStep(), 0u);
  crate->GetTransform().SetPosition(Vec3(0, 10.f, 0));
  Steps(1);
  EXPECT_EQ(physics.SyncedLastStep(), 2u);  // the body and its collider
  EXPECT_LT(crate->GetTransform().Position().y, 10.f);
  EXPECT_GT(crate->GetTransform().Position().y, 9.9f);
}

// Only what moved or changed is brought up to date before a step.
TEST_F(PhysicsTest, StepLooksAgainOnlyAtWhatMoved) {
  auto* parent = world.CreateObject("Shelf");
  auto* child = Box("Board", Vec3(0.f), Vec3(1.f), false, Body::None);
  child->SetParent(parent);
  Box("Wall", Vec3(5.f, 0, 0), Vec3(1.f), false, Body::None);
  Sphere("Zone", Vec3(-5.f, 0, 0), 1.f, true, Body::None);
  auto* crate = Box("Crate", Vec3(0, 5.f, 0), Vec3(1.f), false, Body::Kinematic);
  Steps(1);
  // The board (moved under its shelf since its size was set), the new body and the new
  // trigger; the other colliders were brought up to date when their sizes were set.
  EXPECT_EQ(physics.SyncedLastStep(), 3u);
  Steps(1);
  EXPECT_EQ(physics.SyncedLastStep(), 1u);  // the new trigger, going back to sleep
  Steps(1);
  EXPECT_EQ(physics.SyncedLastStep(), 0u);

  parent->GetTransform().SetPosition(Vec3(0, 1.f, 0));  // moves the board with it
  Steps(1);
  EXPECT_EQ(physics.SyncedLastStep(), 1u);
  crate->GetTransform().SetPosition(Vec3(0, 4.f, 0));
  Steps(1);
  EXPECT_EQ(physics.SyncedLastStep(), 2u);  // the kinematic body and its collider
  child->GetComponent<engine::BoxCollider>()->SetSize(Vec3(2.f));  // told at once
  Steps(1);
  EXPECT_EQ(physics.SyncedLastStep(), 0u);

  // Its world pose changes with the parent (the local one stays): down by 1 again.
  child->SetParent(nullptr, false);
  Steps(1);
  EXPECT_EQ(physics.SyncedLastStep(), 1u);
  engine::RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0, -10.f, 0), Vec3(0, 1.f, 0), 20.f, ~0u, &hit));
  EXPECT_EQ(hit.collider, child->GetComponent<engine::Collider>());
  EXPECT_NEAR(hit.distance, 9.f, 1e-3f);  // the bottom of the 2-unit board at y = -1
}

}  // namespace
}  // namespace physicstest
