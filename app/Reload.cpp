#include "Reload.h"

#include <chrono>
#include <optional>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Component.h>
#include <engine/Log.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Project.h>
#include <engine/Scene.h>
#include <engine/SceneManager.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/LayerTable.h>
#include <engine/physics/PhysicsWorld.h>

#include "game/base/GameManager.h"
#include "game/base/InitManager.h"
#include "game/base/InputManager.h"
#include "game/base/LevelData.h"
#include "game/base/LevelManager.h"
#include "game/base/SceneController.h"
#include "game/kit/SaveManager.h"

namespace {

// What a reload keeps of the level it replaces.
struct Carried {
  std::optional<Tillwork::SaveData> saves;  // none: no level had restored its values yet
  bool gameStarted = false;
  bool levelStarted = false;
  std::optional<engine::Vec3> playerPosition;
  engine::Quat playerRotation{1.f, 0.f, 0.f, 0.f};
};

engine::Object* FindPlayer(engine::Scene& scene) {
  for (const auto& root : scene.Roots())
    if (root->CompareTag("Player")) return root.get();
  return nullptr;
}

// Finishes a reload at the level's first frame, after every component of the new scenes has
// started (it is created last, so it starts last): the level counts as loaded, as after the
// scene controller's load, and a game and level that had started go on.
class ReloadFinisher : public engine::Component {
 public:
  ReloadFinisher(bool gameStarted, bool levelStarted)
      : gameStarted_(gameStarted), levelStarted_(levelStarted) {}

  void Start() override {
    if (SceneController* sc = SceneController::Instance(GetWorld())) {
      sc->OnSceneLoaded.Invoke();
      sc->OnSceneInfo.Invoke(GetWorld().Scenes().ActiveScene()->Handle(), true);
    }
    if (gameStarted_ || levelStarted_) {
      // No tap to start again: the player was playing.
      if (InputManager* input = InputManager::Instance(GetWorld())) input->isStarted = true;
      if (GameManager* game = GameManager::Instance(GetWorld()); game && gameStarted_)
        game->StartGame();
      if (LevelManager* level = LevelManager::Instance(GetWorld()); level && levelStarted_)
        level->StartLevel();
    }
    GetWorld().Destroy(&GetObject());
  }

 private:
  bool gameStarted_;
  bool levelStarted_;
};

// Every level of the new level lists must name a scene of the new build: the level manager of
// the reloaded start-up scene picks one of them. Fails naming the first that does not.
engine::Status LevelsInBuild(const engine::StagedProject& staged) {
  std::vector<LevelData*> lists;
  staged.assets.FindAll<LevelData>(lists);
  for (LevelData* list : lists)
    for (size_t i = 0; i < list->Levels.size(); ++i) {
      const std::string& name = list->Levels[i].LoadLevelID;
      bool found = false;
      for (const engine::BuildEntry& e : staged.build) found = found || e.name == name;
      if (!found)
        return engine::Fail(list->AssetName() + ": LevelData.Levels/" + std::to_string(i) +
                            "/LoadLevelID: the scene \"" + name + "\" is not in build.json");
    }
  return engine::Ok();
}

Carried Capture(engine::World& world) {
  Carried c;
  if (auto* saves = world.FindObjectOfType<Tillwork::SaveManager>()) c.saves = saves->Snapshot();
  if (GameManager* game = GameManager::Instance(world)) c.gameStarted = game->IsGameStarted();
  if (LevelManager* level = LevelManager::Instance(world)) c.levelStarted = level->IsLevelStarted();
  engine::SceneManager& scenes = world.Scenes();
  for (size_t i = 0; i < scenes.SceneCount(); ++i) {
    engine::Scene* s = scenes.GetSceneAt(i);
    if (s->Name().find("Level") == std::string::npos) continue;
    if (engine::Object* player = FindPlayer(*s)) {
      c.playerPosition = player->GetTransform().Position();
      c.playerRotation = player->GetTransform().Rotation();
    }
  }
  return c;
}

}  // namespace

engine::Status ReloadAssets(engine::World& world) {
  const auto began = std::chrono::steady_clock::now();
  const std::filesystem::path& dir = world.Config().assetsDir;
  engine::Result<std::unique_ptr<engine::StagedProject>> stagedOr =
      engine::StageProject(world, dir);
  if (!stagedOr) return engine::Fail(std::move(stagedOr).error());
  std::unique_ptr<engine::StagedProject> staged = std::move(*stagedOr);
  if (engine::Status levels = LevelsInBuild(*staged); !levels) return levels;
  // The layer table is optional, as at a start; checked now, applied once the scenes are gone.
  const std::filesystem::path physics = dir / "physics.json";
  std::error_code ec;
  const bool hasPhysics = std::filesystem::exists(physics, ec);
  if (hasPhysics) {
    engine::Result<std::string> text = engine::ReadTextFile(physics);
    if (!text) return engine::Fail(std::move(text).error());
    engine::LayerTable check;
    if (engine::Status parsed = check.Parse(*text, physics.filename().string()); !parsed)
      return parsed;
  }

  const Carried carried = Capture(world);
  engine::SceneManager& scenes = world.Scenes();
  scenes.CancelPending();
  scenes.UnloadAll();
  if (hasPhysics) {
    if (engine::Status loaded = engine::PhysicsWorld::Of(world).LoadSettings(physics); !loaded)
      engine::Log::Warning("the layer table stays as it was: " + loaded.error());
  }
  engine::CommitProject(world, *staged);
  // Nothing can reach the former assets any more.
  staged.reset();

  auto* carry = world.GetSystem<Tillwork::SaveCarryOver>();
  if (!carry) carry = &world.AddSystem(std::make_unique<Tillwork::SaveCarryOver>());
  carry->next = carried.saves;

  // The start-up scene, then what its start-up routine would load after its waits.
  std::string levelName;
  const engine::Status loaded = [&]() -> engine::Status {
    if (auto startUp = scenes.LoadScene(scenes.BuildList().front().name); !startUp)
      return engine::Fail(std::move(startUp).error());
    std::vector<InitManager*> starters;
    world.FindObjectsOfType<InitManager>(starters, true);
    for (InitManager* s : starters) world.DestroyImmediate(&s->GetObject());
    if (!scenes.GetSceneByName("UI")) {
      if (auto ui = scenes.LoadScene("UI"); !ui) return engine::Fail(std::move(ui).error());
    }
    LevelManager* levels = LevelManager::Instance(world);
    const Level* current = levels ? levels->CurrentLevel() : nullptr;
    if (!current)
      return engine::Fail("the start-up scene has no level manager with a level to open");
    levelName = current->LoadLevelID;
    engine::Result<engine::Scene*> loadedLevel = scenes.LoadScene(levelName);
    if (!loadedLevel) return engine::Fail(std::move(loadedLevel).error());
    engine::Scene* level = *loadedLevel;
    scenes.SetActiveScene(level->Handle());
    if (engine::Object* player = FindPlayer(*level); player && carried.playerPosition) {
      // A body follows a move of its object's transform (a teleport).
      player->GetTransform().SetPosition(*carried.playerPosition);
      player->GetTransform().SetRotation(carried.playerRotation);
    }
    world.CreateObject("Reload")->AddComponent<ReloadFinisher>(carried.gameStarted,
                                                               carried.levelStarted);
    return engine::Ok();
  }();
  carry->next.reset();
  if (!loaded) {
    // The folder was checked whole, so only the file system can bring this about.
    engine::Log::Error("reload of " + dir.string() + " failed half-way: " + loaded.error());
    return loaded;
  }
  const auto ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  engine::Log::Info("reloaded the data files of " + dir.string() + " in " +
                    std::to_string(static_cast<int>(ms)) + " ms; level scene \"" + levelName +
                    "\"");
  return engine::Ok();
}
