#include "ShippedStore.h"

#include <engine/Project.h>
#include <engine/SceneManager.h>
#include <engine/World.h>
#include <engine/physics/PhysicsWorld.h>

namespace bench {

std::filesystem::path ShippedAssets() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
}

bool OpenShippedStore(engine::World& world, const std::filesystem::path& assets,
                      std::string& error) {
  constexpr float kFrame = 1.f / 60.f;  // seconds, as the program steps headless
  if (!engine::PhysicsWorld::Of(world).LoadSettings(assets / "physics.json", &error) ||
      !engine::LoadProject(world, assets, &error) ||
      !world.Scenes().LoadScene(world.Scenes().BuildList().front().name, &error))
    return false;
  for (int i = 0; i < 600 && !world.Scenes().GetSceneByName("Level 1"); ++i) world.Step(kFrame);
  if (world.Scenes().GetSceneByName("Level 1")) return true;
  error = "\"Level 1\" did not load within ten game seconds";
  return false;
}

}  // namespace bench
