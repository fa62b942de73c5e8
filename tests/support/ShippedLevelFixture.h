#pragma once
// A world on the shipped assets and a fresh data folder, with the program's first scene opened
// by Load(): it brings the interface, then the level after its delays, and waits half a second
// more for the level's first frames (restorers, the camera's start). Restart() starts a new world
// on the same folder, as the program run again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <engine/Project.h>
#include <engine/SceneManager.h>
#include <engine/World.h>
#include <engine/input/Input.h>
#include <engine/physics/PhysicsWorld.h>

#include "game/GameSetup.h"
#include "support/Succeeds.h"

class ShippedLevelFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;  // seconds, as the program steps headless

  // `folder` names the data folder under the temporary folder (the process id is added).
  explicit ShippedLevelFixture(std::string folder) : folder_(std::move(folder)) {}

  void SetUp() override {
    dataDir_ =
        std::filesystem::temp_directory_path() / (folder_ + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    BuildWorld();
  }
  void TearDown() override {
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  // A new world on the same data folder, as a program started again: the old world is torn
  // down first (its saves are on disk by then), the level is not loaded yet.
  void Restart() {
    world_.reset();
    BuildWorld();
  }

  void Load() {
    ASSERT_TRUE(
        cs_test::Succeeds(world_->Scenes().LoadScene(world_->Scenes().BuildList().front().name)));
    for (int i = 0; i < 600 && !world_->Scenes().GetSceneByName("Level 1"); ++i)
      world_->Step(kFrame);
    Seconds(0.5f);
    ASSERT_NE(world_->Scenes().GetSceneByName("Level 1"), nullptr);
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / kFrame); i < n; ++i) world_->Step(kFrame);
  }

  std::filesystem::path dataDir_;
  std::unique_ptr<engine::World> world_;

 private:
  void BuildWorld() {
    const std::filesystem::path assets = std::filesystem::path(CS_SOURCE_DIR) / "assets";
    world_ = std::make_unique<engine::World>(engine::WorldConfig{1, dataDir_, assets});
    world_->AddSystem(std::make_unique<engine::Input>(*world_));
    SetUpGameWorld(*world_);
    ASSERT_TRUE(
        cs_test::Succeeds(engine::PhysicsWorld::Of(*world_).LoadSettings(assets / "physics.json")));
    ASSERT_TRUE(cs_test::Succeeds(engine::LoadProject(*world_, assets)));
  }

  std::string folder_;
};
