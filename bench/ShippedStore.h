#pragma once
// The shipped store brought up as the program does it, for the benchmarks that play on it: the
// physics settings, the project, the first scene, then frames until the level's scene is in.
#include <filesystem>

#include <engine/Result.h>

class MarketShelf;
namespace engine {
class World;
}

namespace bench {

// The repository's assets folder.
[[nodiscard]] std::filesystem::path ShippedAssets();

// Loads the store into `world` (made on `assets`, with the game's systems set up) and steps it
// until "Level 1" is loaded, at most ten game seconds. Fails with the reason otherwise.
[[nodiscard]] engine::Status OpenShippedStore(engine::World& world,
                                              const std::filesystem::path& assets);

// Fills every free slot of `shelf` from its pool, as a carrier's transfer would; stops early when
// the pool is empty.
void Restock(MarketShelf& shelf);

}  // namespace bench
