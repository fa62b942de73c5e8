/*
 * Drives a level manager through a small throwaway project and checks which level it picks, what
 * it stores and which scene ends up open. The fixture writes a start-up scene, three empty level
 * scenes and their level data to a temporary directory, loads them into a real world, and records
 * the manager's start and finish events in order. Tests seed the stored index through the
 * preferences, call the manager, then step the world until loading settles. The index and the
 * events are checked before stepping, the open scenes after it. One test instead forks a child
 * process and kills it while it is saving.
 */
#include "game/base/LevelManager.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/Project.h>
#include <engine/SceneManager.h>
#include <engine/TypeRegistry.h>
#include <engine/World.h>

#include "game/GameTypes.h"
#include "game/base/PlayerPrefKeys.h"
#include "game/base/SceneController.h"
#include "support/Succeeds.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.f / 60.f;  // seconds

// Three levels, each in its own scene, managed from the start-up scene.
class LevelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test programs running side by side out of each other's
    // files.
    dir_ = fs::temp_directory_path() /
           ("cs-levels-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    const fs::path assets = dir_ / "assets";
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "data");
    auto write = [&](const fs::path& p, const std::string& text) {
      std::ofstream(assets / p) << text;
    };
    write("build.json", R"({"scenes":[{"name":"Init","path":"scenes/Init.json"},
        {"name":"Level A","path":"scenes/A.json"},{"name":"Level B","path":"scenes/B.json"},
        {"name":"Level C","path":"scenes/C.json"}]})");
    for (const char* s : {"A", "B", "C"})
      write(std::string("scenes/") + s + ".json", R"({"objects":[]})");
    write("scenes/Init.json", R"({"objects":[{"name":"Managers","components":[
        {"type":"Managers"},{"type":"SceneController"},{"type":"LevelManager","LevelData":"Levels"}]}]})");
    write("data/levels.json", R"({"assets":[{"type":"LevelData","name":"Levels","Levels":[
        {"LoadLevelID":"Level A"},{"LoadLevelID":"Level B"},{"LoadLevelID":"Level C"}]}]})");
    world_ = std::make_unique<engine::World>(engine::WorldConfig{0, dir_ / "data", assets});
    // Both sets of types are registered before the project and scene load, because the JSON names
    // components and assets by type.
    engine::RegisterEngineTypes(world_->Registry());
    RegisterGameTypes(world_->Registry());
    ASSERT_TRUE(cs_test::Succeeds(engine::LoadProject(*world_, assets)));
    ASSERT_TRUE(cs_test::Succeeds(world_->Scenes().LoadScene("Init")));
    // The managers are components of the Init scene, so they can be fetched only once it has
    // loaded.
    lm_ = LevelManager::Instance(*world_);
    sc_ = SceneController::Instance(*world_);
    ASSERT_TRUE(lm_ && sc_);
    lm_->OnLevelStart.Add([this] { events_.push_back("start"); });
    lm_->OnLevelFinish.Add([this] { events_.push_back("finish"); });
  }
  void TearDown() override {
    // The world goes first, since it works on the directory that is removed next. The error_code
    // overload keeps a failed removal from throwing.
    world_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  [[nodiscard]] engine::Prefs& Prefs() { return world_->GetPrefs(); }
  // The default of -99 is no level index, so a missing key cannot pass for a stored one.
  [[nodiscard]] int Stored() { return Prefs().GetInt(PlayerPrefKeys::LastLevel, -99); }
  // Lets any requested load run to its end; the level scenes open afterwards.
  std::vector<std::string> SettleAndListLevels() {
    // At least two frames run before the flag may end the loop, so a load that has only just been
    // requested is not taken for a finished one. The cap of 360 frames, six seconds of game time,
    // stops a stuck load from hanging the test.
    for (int i = 0; i < 60 * 6 && (i < 2 || sc_->loadingInProgress); ++i) world_->Step(kFrame);
    std::vector<std::string> names;
    // Scene 0 is the start-up scene, which stays open with the managers, so the levels are listed
    // from 1.
    for (size_t i = 1; i < world_->Scenes().SceneCount(); ++i)
      names.push_back(world_->Scenes().GetSceneAt(i)->Name());
    return names;
  }

  fs::path dir_;
  std::unique_ptr<engine::World> world_;
  // Both point at components owned by world_ and are valid only until TearDown resets it.
  LevelManager* lm_ = nullptr;
  SceneController* sc_ = nullptr;
  std::vector<std::string> events_;
};

using Names = std::vector<std::string>;

TEST_F(LevelManagerTest, LevelIndexReadsTheStoredIndexAndFallsBackToTheFirstLevel) {
  EXPECT_EQ(lm_->LevelIndex(), 0) << "absent";
  // With three levels, 2 is the last index that counts; 3 and 1000 read as 0 instead of being
  // clamped to 2 or wrapped.
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {1000, 0}};
  for (const auto& [stored, read] : cases) {
    Prefs().SetInt(PlayerPrefKeys::LastLevel, stored);
    EXPECT_EQ(lm_->LevelIndex(), read) << stored;
    EXPECT_EQ(lm_->CurrentLevel(), &lm_->levelData->Levels[static_cast<size_t>(read)]);
  }
  EXPECT_EQ(lm_->CurrentLevel()->levelData, lm_->levelData) << "a level knows its owner";
}

TEST_F(LevelManagerTest, WritingTheIndexStoresItAtOnce) {
  lm_->SetLevelIndex(2);
  // A second Prefs on the same directory sees only what has reached the disk, so this fails if the
  // index stays in memory until a later save.
  engine::Prefs reread(dir_ / "data");  // what a restart would read
  EXPECT_EQ(reread.GetInt(PlayerPrefKeys::LastLevel, -1), 2);
}

// One call on the manager, with the index stored before it, the index expected after it, and the
// one level scene that should then be open.
struct Change {
  const char* name;
  std::function<void(LevelManager&)> call;
  int before;
  int after;
  const char* loads;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class LevelChangeTest : public LevelManagerTest, public ::testing::WithParamInterface<Change> {};

TEST_P(LevelChangeTest, FinishesTheRunningLevelStoresTheIndexAndLoadsItsScene) {
  const Change& c = GetParam();
  Prefs().SetInt(PlayerPrefKeys::LastLevel, c.before);
  // A level has to be running for the change to finish it; the start event this raises is then
  // cleared so that only the call's own events are compared.
  lm_->StartLevel();
  events_.clear();
  c.call(*lm_);
  EXPECT_EQ(events_, Names{"finish"});
  EXPECT_FALSE(lm_->IsLevelStarted());
  EXPECT_EQ(Stored(), c.after);
  EXPECT_EQ(SettleAndListLevels(), Names{c.loads});
}

// The stale index 7 reads as 0 first, so the next level is 1, Level B; plain wrapping of 7 + 1
// over three levels would give 2, Level C.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelChangeTest,
    ::testing::Values(
        Change{"NextFromTheLastWrapsToTheFirst", &LevelManager::LoadNextLevel, 2, 0, "Level A"},
        Change{"NextFromTheFirst", &LevelManager::LoadNextLevel, 0, 1, "Level B"},
        Change{"PreviousFromTheFirstWrapsToTheLast", &LevelManager::LoadPreviousLevel, 0, 2,
               "Level C"},
        Change{"PreviousFromTheLast", &LevelManager::LoadPreviousLevel, 2, 1, "Level B"},
        Change{"NextFromAStaleIndex", &LevelManager::LoadNextLevel, 7, 1, "Level B"},
        Change{"Reload", &LevelManager::ReloadLevel, 1, 1, "Level B"},
        Change{"LoadLast", &LevelManager::LoadLastLevel, 2, 2, "Level C"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelManagerTest, AChangeDuringALoadMovesTheIndexButLoadsNothingMore) {
  // Nothing is stored yet, so this requests index 0, Level A. The two changes made while it loads
  // move the index from 0 to 1 to 2, yet Level A is what opens; the reload afterwards follows the
  // stored 2 to Level C.
  lm_->LoadLastLevel();
  world_->Step(kFrame);
  lm_->StartLevel();
  lm_->LoadNextLevel();
  lm_->LoadNextLevel();
  EXPECT_EQ(Stored(), 2);
  EXPECT_EQ(events_, (Names{"start", "finish"})) << "the second change found no running level";
  EXPECT_EQ(SettleAndListLevels(), Names{"Level A"});

  // The next change that is not dropped replaces the open level.
  lm_->ReloadLevel();
  EXPECT_EQ(SettleAndListLevels(), Names{"Level C"});
}

TEST_F(LevelManagerTest, StartAndFinishRaiseOnlyOnAChangeOfState) {
  // No level is running yet, so this first finish must stay silent, as must the repeated start and
  // the repeated finish below.
  lm_->FinishLevel();
  lm_->StartLevel();
  lm_->StartLevel();
  EXPECT_TRUE(lm_->IsLevelStarted());
  lm_->FinishLevel();
  lm_->FinishLevel();
  lm_->StartLevel();
  EXPECT_EQ(events_, (Names{"start", "finish", "start"}));
}

// Killed at a random moment while it stores the level index over and over, the program leaves a
// preferences file that reads back whole: every other preference is still there.
TEST_F(LevelManagerTest, KilledWhileStoringTheLevelIndexLeavesThePreferencesWhole) {
  constexpr int kOthers = 3000;  // other preferences, for a file of about 60 KB
  const fs::path prefsDir = dir_ / "data";
  fs::create_directories(prefsDir);
  std::string text = "{";
  for (int i = 0; i < kOthers; ++i)
    text += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + std::to_string(i);
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // time is read as the mark for the child's first save.
  std::ofstream(prefsDir / "prefs.json") << text << "}";
  const auto written = fs::last_write_time(prefsDir / "prefs.json");
  for (int round = 0; round < 3; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      world_.release();  // the parent's; never destroyed here
      engine::World child(engine::WorldConfig{0, prefsDir, {}});
      // The child never leaves this loop, so it cannot run on into the test framework; only the
      // kill ends it. Cycling through 0, 1 and 2 gives each call a value different from the last.
      for (int k = 0;; ++k) child.GetPrefs().SetInt(PlayerPrefKeys::LastLevel, k % 3);
    }
    // Waits up to two seconds for the file to change from its initial state. The extra delay of 3,
    // 12 or 21 ms then makes each round strike at a different point.
    for (int i = 0; i < 400 && fs::last_write_time(prefsDir / "prefs.json") == written; ++i)
      ::usleep(5000);
    ::usleep(static_cast<useconds_t>(3000 + 9000 * round));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);

    // The child has been reaped by now, so nothing else writes here. The capture must exist before
    // the preferences open, to catch what opening them logs.
    engine::LogCapture log;
    engine::Prefs reread(prefsDir);
    // A kill in the middle of a write leaves its temporary, which the next start removes with an
    // information line; nothing may be worth a warning.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
    EXPECT_TRUE(reread.HasKey(PlayerPrefKeys::LastLevel)) << "the child never stored the index";
    // The first, middle and last keys are sampled, so a file cut short or started afresh would
    // show.
    for (int i : {0, kOthers / 2, kOthers - 1}) ASSERT_EQ(reread.GetInt(std::to_string(i), -1), i);
  }
}

// Both constants hold the same key text, so a value written through one is read through the other.
// Saved values are found by that text, which is why the literals are pinned too.
TEST(PlayerPrefKeysTest, UserPurchaseAndCoinAreOnePreference) {
  engine::Prefs prefs({});
  prefs.SetInt(PlayerPrefKeys::UserPurchase, 5);
  EXPECT_EQ(prefs.GetInt(PlayerPrefKeys::Coin, 0), 5);
  EXPECT_STREQ(PlayerPrefKeys::Coin, "Coin");
  EXPECT_STREQ(PlayerPrefKeys::UnlockerIndex, "UnlockerIndex");
}

}  // namespace
