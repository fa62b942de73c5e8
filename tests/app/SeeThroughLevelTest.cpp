// The see-through camera in the shipped store: a player picking behind a tree sees the tree's
// canopy turn see-through, and the canopy comes back when the player walks out into the open.
#include <gtest/gtest.h>

#include <vector>

#include <engine/Object.h>
#include <engine/Scene.h>
#include <engine/SceneManager.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/render/Material.h>
#include <engine/render/MeshRenderer.h>
#include <engine/ui/FollowCamera.h>

#include "game/base/camera/CameraCollision.h"
#include "support/ShippedLevelFixture.h"

namespace {

// Moves the shipped level's player between two fixed spots and compares the material pointers on
// one tree's canopy with the camera's see-through material. The canopy's own materials are read
// before the first move, as the baseline for the return to normal.
class SeeThroughLevelTest : public ShippedLevelFixture {
 protected:
  SeeThroughLevelTest() : ShippedLevelFixture("cs-see-through") {}
};

TEST_F(SeeThroughLevelTest, ATreesCanopyTurnsSeeThroughWhileThePlayerIsBehindIt) {
  ASSERT_NO_FATAL_FAILURE(Load());
  engine::Scene* level = world_->Scenes().GetSceneByName("Level 1");
  engine::Object* player = level->Find("Player");
  engine::Object* view = level->Find("Main Camera");
  engine::Object* canopy = level->Find("Trees/Tree 2/Canopy");
  ASSERT_TRUE(player && view && canopy);
  auto* camera = view->GetComponent<CameraCollision>();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(camera->TransparentMaterial, nullptr);
  EXPECT_LT(camera->TransparentMaterial->color.w, 1.f)
      << "the material lets the player show through";

  // Asks the renderers afresh on each call, so a material swapped in between shows up.
  const auto materials = [&] {
    std::vector<engine::MeshRenderer*> renderers;
    canopy->GetComponents(renderers);
    std::vector<const engine::Material*> out;
    for (const engine::MeshRenderer* r : renderers) out.push_back(r->material);
    return out;
  };
  const std::vector<const engine::Material*> own = materials();
  // Order matters: the open spot comes second, so it checks that a swapped canopy is restored.
  const struct {
    const char* where;
    engine::Vec3 at;
    bool behind;
  } stands[] = {
      {"picking behind the tree, north of it", {-11.1f, 0.f, -9.2f}, true},
      {"the start, in the open", {-8.f, 0.f, -12.f}, false},
  };
  for (const auto& s : stands) {
    SCOPED_TRACE(s.where);
    player->GetTransform().SetPosition(s.at);
    // The follow camera otherwise glides to a moved player, and the 0.2 s below may end before it
    // arrives.
    view->GetComponent<engine::FollowCamera>()->SnapToTarget();
    Seconds(0.2f);
    // In the open each renderer is held against the first one's material, so the canopy's
    // renderers must all share one.
    for (const engine::Material* m : materials())
      EXPECT_EQ(m, s.behind ? camera->TransparentMaterial : own.front());
    // In the open, hitting nothing and hitting something other than this canopy both pass.
    EXPECT_EQ(camera->isRaycastHit && camera->lastHit.Get() == canopy, s.behind);
  }
}

}  // namespace
