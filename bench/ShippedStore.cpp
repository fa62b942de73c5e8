#include "ShippedStore.h"

#include <engine/Project.h>
#include <engine/SceneManager.h>
#include <engine/World.h>
#include <engine/physics/PhysicsWorld.h>

#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/market/MarketShelf.h"

namespace bench {

void Restock(MarketShelf& shelf) {
  while (shelf.CanPlaceInMarket()) {
    Tillwork::Pickables::Pickable* item = shelf.pickableToSend->TakeFromPool();
    if (!item) return;
    ++shelf.currentCapacityOfShelf;
    shelf.OnJump(*item);
  }
}

std::filesystem::path ShippedAssets() { return std::filesystem::path(CS_SOURCE_DIR) / "assets"; }

engine::Status OpenShippedStore(engine::World& world, const std::filesystem::path& assets) {
  constexpr float kFrame = 1.f / 60.f;  // seconds, as the program steps headless
  if (engine::Status layers = engine::PhysicsWorld::Of(world).LoadSettings(assets / "physics.json");
      !layers)
    return layers;
  if (engine::Status project = engine::LoadProject(world, assets); !project) return project;
  if (auto first = world.Scenes().LoadScene(world.Scenes().BuildList().front().name); !first)
    return engine::Fail(first.error());
  for (int i = 0; i < 600 && !world.Scenes().GetSceneByName("Level 1"); ++i) world.Step(kFrame);
  if (world.Scenes().GetSceneByName("Level 1")) return engine::Ok();
  return engine::Fail("\"Level 1\" did not load within ten game seconds");
}

}  // namespace bench
