#pragma once
// The world the data-file targets load into: the game's engine systems and every type the data
// files may name, the shipped physics settings and the shipped project (assets and templates),
// so that a fuzzed file meets the same field codecs, names and references as a designer's.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <engine/Project.h>
#include <engine/World.h>
#include <engine/physics/PhysicsWorld.h>

#include "game/GameSetup.h"

namespace cs_fuzz {

inline engine::World& ShippedWorld() {
  static engine::World* world = [] {
    const std::filesystem::path assets = CS_SOURCE_DIR "/assets";
    auto* w = new engine::World(engine::WorldConfig{0, {}, assets});
    SetUpGameWorld(*w);
    engine::Status loaded = engine::PhysicsWorld::Of(*w).LoadSettings(assets / "physics.json");
    if (loaded) loaded = engine::LoadProject(*w, assets);
    if (!loaded) {
      std::fprintf(stderr, "the shipped data does not load: %s\n", loaded.error().c_str());
      std::abort();
    }
    return w;
  }();
  return *world;
}

}  // namespace cs_fuzz
