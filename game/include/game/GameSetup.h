#pragma once

namespace engine {
class TypeRegistry;
class World;
}  // namespace engine

// Readies a world for this game: the engine systems it plays on (screen, input, physics,
// navigation, audio), in the order their frame hooks must run, and every type the data files
// may name.
void SetUpGameWorld(engine::World& world);

// Every type the data files may name, engine and game, as SetUpGameWorld declares them.
void RegisterAllTypes(engine::TypeRegistry& registry);
