#pragma once
// A world with the engine's and the tests' types registered, and an empty journal.
#include <gtest/gtest.h>

#include "TestTypes.h"
#include "engine/World.h"

namespace enginetest {

class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() {
    engine::RegisterEngineTypes(world.Registry());
    RegisterTestTypes(world.Registry());
    Journal().clear();
  }
  ~EngineFixture() override { Journal().clear(); }

  // Runs `count` frames of `seconds` each.
  void Frames(int count, float seconds = 1.f / 60.f) {
    for (int i = 0; i < count; ++i) world.Step(seconds);
  }

  engine::World world;
};

}  // namespace enginetest
