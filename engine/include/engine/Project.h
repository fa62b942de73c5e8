#pragma once
#include <filesystem>
#include <string>

namespace engine {

class World;
class TypeRegistry;

// Registers the engine's own component types (labels and the other interface pieces).
void RegisterEngineTypes(TypeRegistry& registry);

// Loads a game's data folder into the world: the build list (build.json), every data asset and
// template, and a check of every scene of the build. On a fault returns false with `error`
// naming the file, the place and the field; nothing is kept.
[[nodiscard]] bool LoadProject(World& world, const std::filesystem::path& assetsDir,
                               std::string* error);

}  // namespace engine
