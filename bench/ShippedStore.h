#pragma once
// The shipped store brought up as the program does it, for the benchmarks that play on it: the
// physics settings, the project, the first scene, then frames until the level's scene is in.
#include <filesystem>
#include <string>

namespace engine {
class World;
}

namespace bench {

// The repository's assets folder.
[[nodiscard]] std::filesystem::path ShippedAssets();

// Loads the store into `world` (made on `assets`, with the game's systems set up) and steps it
// until "Level 1" is loaded, at most ten game seconds. False with the reason in `error`.
[[nodiscard]] bool OpenShippedStore(engine::World& world, const std::filesystem::path& assets,
                                    std::string& error);

}  // namespace bench
