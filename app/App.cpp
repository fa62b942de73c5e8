#include "App.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <typeinfo>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/FileIO.h>
#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/Project.h>
#include <engine/SceneBuilder.h>
#include <engine/TypeReference.h>
#include <engine/TypeRegistry.h>
#include <engine/World.h>
#include <engine/audio/AudioRecorder.h>
#include <engine/audio/SoundSettings.h>
#include <engine/audio/AudioSystem.h>
#include <engine/input/Input.h>
#include <engine/physics/PhysicsWorld.h>

#include "game/GameSetup.h"
#include "game/base/GameManager.h"
#include "game/base/LevelManager.h"
#include "game/base/PlayerPrefKeys.h"
#include "game/store/corridor/SideCorridor.h"
#include "game/kit/SaveManager.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/pickables/PickableTypes.h"
#include "game/store/employees/Employee.h"
#include "AutoPlayer.h"
#include "Reload.h"
#include "window/RunWindow.h"

namespace {

constexpr float kFrame = 1.f / 60.f;  // seconds of game time per headless frame
std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

std::filesystem::path ExecutableDir() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : p.parent_path();
}

constexpr int kProgressNotSaved = 3;  // exit status of a run whose last save failed

int Fail(const std::string& message) {
  std::cerr << "chocolate-store: " << message << "\n";
  return 2;
}

}  // namespace

std::string FindAssetsDir() {
  const std::filesystem::path exe = ExecutableDir();
  for (const auto& candidate : {exe / "../share/chocolate-store/assets", exe / "assets"}) {
    std::error_code ec;
    if (std::filesystem::exists(candidate / "build.json", ec))
      return std::filesystem::weakly_canonical(candidate).string();
  }
  return CS_SOURCE_ASSETS_DIR;
}

int App::Run() {
  engine::Log::SetLevel(options_.logLevel);
  // The types alone: no data folder, no assets, no world.
  if (options_.describeTypes) {
    engine::TypeRegistry registry;
    RegisterAllTypes(registry);
    std::cout << engine::DescribeTypes(registry).dump(2) << std::endl;
    return 0;
  }

  std::filesystem::path dataDir(options_.dataDir);
  if (dataDir.empty()) {
    // Never the current folder: saves there would be lost to the next start from elsewhere.
    std::optional<std::filesystem::path> home = engine::DefaultDataDir("chocolate-store");
    if (!home) return Fail("no data folder: set HOME, XDG_DATA_HOME or --data-dir");
    dataDir = *home;
  }
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) return Fail("cannot create the data folder " + dataDir.string() + ": " + ec.message());
  const std::filesystem::path assetsDir =
      std::filesystem::path(options_.assetsDir.empty() ? FindAssetsDir() : options_.assetsDir);

  engine::World world({options_.seed, dataDir, assetsDir});
  // From game second 0, before anything can sound; closed at every way out of the run.
  engine::AudioRecorder recorder;
  if (!options_.recordAudio.empty()) {
    if (engine::Status opened = recorder.Open(options_.recordAudio); !opened)
      return Fail(opened.error());
    engine::AudioSystem::Of(world).AddMixSink(recorder);
  }
  // The player's sound settings hold headless as well: a recording hears what a window would.
  engine::SoundSettings::Apply(world);
  auto closeRecording = [&world, &recorder] {
    if (!recorder.IsOpen()) return;
    engine::AudioSystem::Of(world).RemoveMixSink(recorder);
    if (engine::Status closed = recorder.Close(); !closed) engine::Log::Error(closed.error());
  };
  engine::Input& input = world.AddSystem(std::make_unique<engine::Input>(world));
  Tillwork::SaveRecord& saves = world.AddSystem(std::make_unique<Tillwork::SaveRecord>());
  // One line a save, of what the file now holds (scripts that kill runs compare against it).
  saves.Saved.Add([&world](const Tillwork::SaveData& data) {
    int money = 0;
    if (auto* m = world.Assets().Find<Tillwork::DataAssets::SaveableRuntimeIntVariable>("Money")) {
      const int* saved = data.Find(m->GetGuid());
      money = saved ? *saved : m->RuntimeValue();
    }
    const int* copy =
        data.Find(Tillwork::SaveManager::PreferenceCopyId(PlayerPrefKeys::UnlockerIndex));
    const int unlockIndex =
        copy ? *copy : world.GetPrefs().GetInt(PlayerPrefKeys::UnlockerIndex, 0);
    engine::Log::Info("save money=" + std::to_string(money) +
                      " unlockIndex=" + std::to_string(unlockIndex));
  });
  if (!options_.inputScript.empty()) {
    auto text = engine::ReadTextFile(options_.inputScript);
    if (!text) return Fail(text.error());
    auto events = engine::ParsePointerScript(*text, options_.inputScript);
    if (!events) return Fail(events.error());
    input.QueueScript(*events);
  }
  SetUpGameWorld(world);
  // The layer table is optional: without it every layer meets every layer.
  if (std::filesystem::exists(assetsDir / "physics.json", ec)) {
    if (engine::Status layers =
            engine::PhysicsWorld::Of(world).LoadSettings(assetsDir / "physics.json");
        !layers)
      return Fail(layers.error());
  }
  if (engine::Status project = engine::LoadProject(world, assetsDir); !project)
    return Fail(project.error());
  // The engine opens the first scene of the build; everything else follows from it.
  if (auto first = world.Scenes().LoadScene(world.Scenes().BuildList().front().name); !first)
    return Fail(first.error());

  g_stop = false;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  std::optional<AutoPlayer> autoPlayer;
  if (options_.autoplay) autoPlayer.emplace(world);
  if (options_.headless) {
    const uint64_t frames = options_.seconds
                                ? static_cast<uint64_t>(std::llround(*options_.seconds / kFrame))
                                : UINT64_MAX;
    while (world.GetTime().frameCount < frames && !g_stop && !world.QuitRequested()) {
      if (autoPlayer) autoPlayer->Tick();
      world.Step(kFrame);
    }
  } else {
    const WindowRun run{options_.seconds,
                        [&autoPlayer] {
                          if (autoPlayer) autoPlayer->Tick();
                        },
                        [] { return g_stop.load(); },
                        [&world, &autoPlayer]() -> engine::Status {
                          if (engine::Status reloaded = ReloadAssets(world); !reloaded)
                            return reloaded;
                          // The built-in player knew the former level's objects.
                          if (autoPlayer) autoPlayer.emplace(world);
                          return engine::Ok();
                        }};
    if (const int code = RunWindow(world, options_.window, run); code != 0) {
      std::signal(SIGINT, SIG_DFL);
      std::signal(SIGTERM, SIG_DFL);
      closeRecording();
      world.Scenes().UnloadAll();
      return code;
    }
  }
  // Quit the normal way: the quit notification saves progress.
  world.Quit();
  closeRecording();

  if (!options_.dumpScene.empty()) {
    engine::WriteContext ctx{world.Registry()};
    engine::Json scenes = engine::Json::array();
    for (size_t i = 0; i < world.Scenes().SceneCount(); ++i) {
      const engine::Scene* s = world.Scenes().GetSceneAt(i);
      engine::Json objects = engine::Json::array();
      for (const auto& root : s->Roots())
        objects.push_back(engine::SceneBuilder::Write(*root, ctx));
      scenes.push_back({{"name", s->Name()}, {"objects", std::move(objects)}});
    }
    engine::Json dump{{"scenes", std::move(scenes)}};
    if (engine::Status written = engine::WriteFileAtomic(options_.dumpScene, dump.dump(2) + "\n");
        !written)
      engine::Log::Error(written.error());
  }

  engine::Json exit = engine::Json::object();
  exit["gameSeconds"] = std::round(world.GetTime().time * 1000.0) / 1000.0;
  exit["frames"] = world.GetTime().frameCount;
  engine::Json names = engine::Json::array();
  for (size_t i = 0; i < world.Scenes().SceneCount(); ++i)
    names.push_back(world.Scenes().GetSceneAt(i)->Name());
  exit["scenes"] = std::move(names);
  const AutoPlayer::Figures figures = AutoPlayer::ReadFigures(world);
  exit["money"] = figures.money;
  GameManager* game = GameManager::Instance(world);
  LevelManager* level = LevelManager::Instance(world);
  exit["unlockIndex"] = figures.unlockIndex;
  exit["customersServed"] = figures.customersServed;
  exit["itemsOnShelves"] = figures.itemsOnShelves;
  exit["gameStarted"] = game && game->IsGameStarted();
  exit["levelStarted"] = level && level->IsLevelStarted();
  engine::Vec3 playerAt(0.f);
  for (size_t i = 0; i < world.Scenes().SceneCount(); ++i)
    for (const auto& root : world.Scenes().GetSceneAt(i)->Roots())
      if (root->CompareTag("Player")) {
        playerAt = root->GetTransform().Position();
        i = world.Scenes().SceneCount() - 1;
        break;
      }
  auto round3 = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
  exit["playerPosition"] = {round3(playerAt.x), round3(playerAt.y), round3(playerAt.z)};
  // Keyed by the kinds' names as the data files spell them, in the enumeration's order.
  auto byKind = [&world](const std::array<int32_t, 7>& counts) {
    engine::Json sold = engine::Json::object();
    if (const engine::EnumInfo* kinds =
            world.Registry().FindEnum(typeid(Tillwork::Pickables::PickableTypes)))
      for (const auto& [name, value] : kinds->values)
        if (value >= 0 && static_cast<size_t>(value) < counts.size())
          sold[name] = counts[static_cast<size_t>(value)];
    return sold;
  };
  exit["soldByKind"] = byKind(figures.soldByKind);
  exit["soldAtDock"] = byKind(figures.soldAtDock);  // what the export dock bought
  // The level number the stages advance (1 before the first won), and visits to the corridor.
  exit["fakeLevel"] = world.GetPrefs().GetInt(PlayerPrefKeys::FakeLevel, 1);
  int corridorVisits = 0;
  std::vector<SideCorridor*> corridors;
  world.FindObjectsOfType<SideCorridor>(corridors, true);
  for (const SideCorridor* c : corridors) corridorVisits += c->visits;
  exit["corridorVisits"] = corridorVisits;
  // Hired staff (the cashier employee is no Employee) and the six upgrade levels, a level never
  // bought reading 1.
  std::vector<Employee*> staff;
  world.FindObjectsOfType<Employee>(staff);
  exit["employees"] = staff.size();
  engine::Json levels = engine::Json::object();
  for (const char* key :
       {PlayerPrefKeys::HRupgradeOneLevel, PlayerPrefKeys::HRupgradeTwoLevel,
        PlayerPrefKeys::HRupgradeThreeLevel, PlayerPrefKeys::PlayerupgradeOneLevel,
        PlayerPrefKeys::PlayerupgradeTwoLevel, PlayerPrefKeys::PlayerupgradeThreeLevel})
    levels[key] = std::max(1, world.GetPrefs().GetInt(key, 0));
  exit["upgradeLevels"] = std::move(levels);
  exit["coin"] = world.GetPrefs().GetInt(PlayerPrefKeys::Coin, 0);  // the shop's money
  const std::string line = exit.dump();

  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  world.Scenes().UnloadAll();
  std::cout << line << std::endl;
  // Tried and failed at its last attempt: what the run played since its last good save is lost.
  // A run that never saved (the level never came up) had nothing to save.
  if (saves.attempts > 0 && !saves.lastWritten) {
    engine::Log::Error("progress was not saved: " + saves.lastFailure);
    return kProgressNotSaved;
  }
  return 0;
}
