#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/AssetDatabase.h"
#include "engine/Result.h"
#include "engine/SceneManager.h"

namespace engine {

class World;
class TypeRegistry;

// Registers the engine's own component types (labels and the other interface pieces).
void RegisterEngineTypes(TypeRegistry& registry);

// Loads a game's data folder into the world: the build list (build.json), every data asset and
// template, and a check of every scene of the build. A fault fails naming the file, the place
// and the field; nothing is kept.
[[nodiscard]] Status LoadProject(World& world, const std::filesystem::path& assetsDir);

// A data folder read and checked whole beside the one the world runs on, ready to take its
// place: the build list, the scene files as read, and a database of its assets and templates.
struct StagedProject {
  explicit StagedProject(const TypeRegistry& registry) : assets(registry) {}
  std::filesystem::path assetsDir;
  std::vector<BuildEntry> build;
  std::vector<std::unique_ptr<Json>> scenes;  // by build index
  AssetDatabase assets;
};

// Reads `assetsDir` as LoadProject does and checks it as thoroughly (every asset, template and
// scene of the build), leaving the world as it was whatever happens; a fault fails with its
// reason. The world's loaded scenes go on using the world's assets meanwhile.
[[nodiscard]] Result<std::unique_ptr<StagedProject>> StageProject(
    World& world, const std::filesystem::path& assetsDir);

// Puts a staged folder in the world's place. Everything the loaded scenes refer to goes, so
// call it with no scene loaded. Afterwards `staged` holds the world's former assets (for the
// caller to drop once nothing can reach them).
void CommitProject(World& world, StagedProject& staged);

}  // namespace engine
