// The see-through camera: what lies on the line from the camera to the player turns see-through
// and back, one object at a time, and what is off the line, on another layer or has nothing to
// draw stays as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>

#include "game/GameSetup.h"
#include "game/base/camera/CameraCollision.h"

namespace {

using engine::Object;
using engine::Vec3;
constexpr float kFrame = 0.02f;  // seconds: one physics step a frame

class CameraCollisionTest : public ::testing::Test {
 protected:
  CameraCollisionTest() {
    SetUpGameWorld(world);
    const std::filesystem::path assets = std::filesystem::path(CS_SOURCE_DIR) / "assets";
    EXPECT_TRUE(engine::PhysicsWorld::Of(world).LoadSettings(assets / "physics.json"));
    seeThrough.color = engine::Vec4(1, 1, 1, 0.35f);
    player = world.CreateObject("Player");
    Object* cam = world.CreateObject("Main Camera");
    cam->GetTransform().SetPosition({0, 10, -10});
    cam->GetTransform().LookAt({0, 1, 0});
    camera = cam->AddComponent<CameraCollision>();
    camera->CamOcclusion = {"Wall", "Canopy"};
    camera->TransparentMaterial = &seeThrough;
    camera->targetTransform = player;
  }

  // A box of 2 units whose object is on `layer`, drawn by two renderers in its own material.
  Object* Wall(const char* name, Vec3 at, const char* layer, bool drawn = true) {
    Object* o = world.CreateObject(name);
    o->SetLayer(engine::PhysicsWorld::Of(world).LayerIndex(layer));
    o->GetTransform().SetPosition(at);
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2.f));
    if (drawn)
      for (int i = 0; i < 2; ++i) o->AddComponent<engine::MeshRenderer>()->material = &own;
    return o;
  }

  // Whether every renderer of the object shows the transparent material.
  [[nodiscard]] static bool SeeThrough(const Object* o, const engine::Material* material) {
    std::vector<engine::MeshRenderer*> renderers;
    o->GetComponents(renderers);
    if (renderers.empty()) return false;
    for (const engine::MeshRenderer* r : renderers)
      if (r->material != material) return false;
    return true;
  }

  // A point on the camera's line to a player standing at `feet`, 70 % of the way.
  [[nodiscard]] Vec3 OnLine(Vec3 feet) const {
    const engine::Transform& view = camera->GetTransform();
    const Vec3 start = view.Position() - 15.f * view.Forward();
    return glm::mix(start, feet + Vec3(0, 1, 0), 0.7f);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }

  engine::World world;
  engine::Material own, seeThrough;
  Object* player = nullptr;
  CameraCollision* camera = nullptr;
  const Vec3 midway{0, 5.5f, -5};  // halfway from the camera to a unit above the player
};

TEST_F(CameraCollisionTest, AnObjectBetweenTheCameraAndThePlayerTurnsSeeThroughAndBack) {
  Object* canopy = Wall("Canopy", midway, "Canopy");
  Frames(2);
  EXPECT_TRUE(SeeThrough(canopy, &seeThrough));
  EXPECT_TRUE(camera->isRaycastHit);
  EXPECT_EQ(camera->lastHit.Get(), canopy);

  player->GetTransform().SetPosition({8, 0, 0});  // the player walks out from behind it
  Frames(2);
  EXPECT_TRUE(SeeThrough(canopy, &own)) << "its own material is back";
  EXPECT_FALSE(camera->isRaycastHit);

  player->GetTransform().SetPosition({0, 0, 0});
  Frames(2);
  EXPECT_TRUE(SeeThrough(canopy, &seeThrough)) << "and see-through again when back behind it";
}

TEST_F(CameraCollisionTest, WhatIsNotInTheWayStaysAsItIs) {
  struct Case {
    const char* what;
    Vec3 at;
    const char* layer;
    bool drawn;
  };
  const std::vector<Case> cases = {
      {"off the line", Vec3(5, 5.5f, -5), "Wall", true},
      {"on a layer that does not hide the player", Vec3(0, 5.5f, -5), "Item", true},
      {"nothing to draw", Vec3(0, 5.5f, -5), "Wall", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object* o = Wall(c.what, c.at, c.layer, c.drawn);
    Frames(2);
    EXPECT_FALSE(camera->isRaycastHit);
    if (c.drawn) {
      EXPECT_TRUE(SeeThrough(o, &own));
    }
    world.Destroy(o);
    Frames(1);
  }
}

TEST_F(CameraCollisionTest, TheLineMovingOntoTheNextObjectSwapsThemInOneFrame) {
  Object* first = Wall("First", midway, "Wall");
  Object* second = Wall("Second", OnLine({8, 0, 0}), "Wall");
  Frames(2);
  ASSERT_TRUE(SeeThrough(first, &seeThrough));
  player->GetTransform().SetPosition({8, 0, 0});  // behind the second one now
  Frames(1);
  EXPECT_TRUE(SeeThrough(first, &own));
  EXPECT_TRUE(SeeThrough(second, &seeThrough));
  EXPECT_EQ(camera->lastHit.Get(), second);
}

TEST_F(CameraCollisionTest, SwitchingTheCameraOffGivesTheObjectItsMaterialBack) {
  Object* wall = Wall("Wall", midway, "Wall");
  Frames(2);
  ASSERT_TRUE(SeeThrough(wall, &seeThrough));
  camera->SetEnabled(false);
  EXPECT_TRUE(SeeThrough(wall, &own));
}

}  // namespace
