/*
 * Runs a real engine world over a small project written to a temporary folder and checks the scene
 * controller's timing, its events and the scenes it leaves open. SetUp writes the files, builds
 * the world and loads the project; OpenInit then opens the start-up scene, fetches the controller
 * and hooks a handler to its events, so each test calls it before using sc_. The handlers record
 * names and game times, which the tests compare with the expected sequence. Time moves only when
 * the world is stepped, through Step, Seconds or Until, so waits of seconds cost no real waiting.
 * BootTest reuses all this with one more object in the start-up scene.
 */
#include "game/base/SceneController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/Project.h>
#include <engine/SceneManager.h>
#include <engine/TypeRegistry.h>
#include <engine/World.h>

#include "game/GameTypes.h"
#include "game/base/InitManager.h"
#include "game/base/LevelManager.h"
#include "game/base/PlayerPrefKeys.h"
#include "support/Succeeds.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.f / 60.f;  // seconds

// A data folder with the start-up scene, the interface scene and a few scenes to load.
// Every scene but Init holds one object named after the scene, to see what was loaded.
void WriteProject(const fs::path& dir, bool withInitManager) {
  // The folders must exist before the first write, because an ofstream does not create them.
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "data");
  // The stream is a temporary, so each file is flushed and closed when the statement ends, before
  // the engine reads it.
  auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(dir / p) << text; };
  // The order fixes the build indices that the look-up test relies on: Init 0, UI 1, Level 1 2,
  // Level 2 3, Menu 4, Test 5, Test Bench 6.
  const std::vector<std::string> names = {"Init", "UI",   "Level 1",   "Level 2",
                                          "Menu", "Test", "Test Bench"};
  std::string build = R"({"scenes":[)";
  for (size_t i = 0; i < names.size(); ++i) {
    build += std::string(i ? "," : "") + R"({"name":")" + names[i] + R"(","path":"scenes/)" +
             names[i] + R"(.json"})";
    // Init is left out here because its content depends on withInitManager; it is written last.
    if (names[i] != "Init")
      write("scenes/" + names[i] + ".json", R"({"objects":[{"name":")" + names[i] + R"( root"}]})");
  }
  write("build.json", build + "]}");
  // Positions in this list count from 0, so a stored level of 1 means "Level 2".
  write("data/levels.json",
        R"({"assets":[{"type":"LevelData","name":"Levels",
            "Levels":[{"LoadLevelID":"Level 1"},{"LoadLevelID":"Level 2"}]}]})");
  // The objects array stays open so that a second object can be appended before the closing "]}".
  std::string init = R"({"objects":[{"name":"Managers","components":[
      {"type":"Managers"},{"type":"SceneController"},{"type":"GameManager"},
      {"type":"LevelManager","LevelData":"Levels"}]})";
  if (withInitManager) init += R"(,{"name":"InitManager","components":[{"type":"InitManager"}]})";
  write("scenes/Init.json", init + "]}");
}

class SceneFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() /
           ("cs-scenes-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    // WithInitManager is virtual and takes effect here because SetUp runs on the finished object;
    // called from a constructor, it would ignore BootTest's override.
    WriteProject(dir_ / "assets", WithInitManager());
    world_ =
        std::make_unique<engine::World>(engine::WorldConfig{0, dir_ / "data", dir_ / "assets"});
    // Both sets of types are registered before the project is loaded, since its files name
    // components and assets by type.
    engine::RegisterEngineTypes(world_->Registry());
    RegisterGameTypes(world_->Registry());
    ASSERT_TRUE(cs_test::Succeeds(engine::LoadProject(*world_, dir_ / "assets")));
  }
  void TearDown() override {
    // The world goes first, so nothing in it still uses the folder when that is deleted. The
    // error_code overload keeps a failed deletion from throwing.
    world_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  [[nodiscard]] virtual bool WithInitManager() const { return false; }

  // Handlers are added after Init is loaded, because the controller is a component of that scene.
  // They capture the fixture, which outlives the world reset in TearDown.
  void OpenInit() {
    ASSERT_TRUE(cs_test::Succeeds(Scenes().LoadScene("Init")));
    sc_ = SceneController::Instance(*world_);
    ASSERT_NE(sc_, nullptr);
    sc_->OnSceneStartedLoading.Add([this] { Note("started"); });
    sc_->OnSceneUnloading.Add([this] { Note("unloading"); });
    sc_->OnSceneLoaded.Add([this] { Note("loaded"); });
    sc_->OnSceneUnLoaded.Add([this] { Note("unloaded"); });
    sc_->OnSceneInfo.Add([this](engine::SceneHandle h, bool in) {
      // The name is looked up at the moment of the event, so "info Level 1 out" also proves that
      // the scene could still be found then; otherwise the note would read "?".
      const engine::Scene* s = Scenes().Get(h);
      Note(std::string("info ") + (s ? s->Name() : "?") + (in ? " in" : " out"));
    });
  }
  // Name and time go in at the same index, which is how TimeOf pairs them.
  void Note(const std::string& what) {
    events_.push_back(what);
    times_.push_back(Now());
  }
  [[nodiscard]] double Now() const { return world_->GetTime().time; }
  [[nodiscard]] engine::SceneManager& Scenes() { return world_->Scenes(); }
  [[nodiscard]] bool Open(const char* name) { return Scenes().GetSceneByName(name) != nullptr; }
  [[nodiscard]] std::string Active() {
    const engine::Scene* s = Scenes().ActiveScene();
    return s ? s->Name() : "";
  }
  [[nodiscard]] std::vector<std::string> OpenScenes() {
    std::vector<std::string> names;
    for (size_t i = 0; i < Scenes().SceneCount(); ++i)
      names.push_back(Scenes().GetSceneAt(i)->Name());
    return names;
  }
  void Seconds(double s) {
    // The small margin stops rounding in the summed frame times from adding a frame: 1.95 s is
    // meant to be 117 steps, even if their sum falls a hair short.
    const double end = Now() + s - 1e-4;
    while (Now() < end) world_->Step(kFrame);
  }
  // Steps until `done` holds; the game time it took, or -1 after `limit` seconds.
  double Until(const std::function<bool()>& done, double limit = 10.0) {
    // The condition is tested before the first step, so one that already holds gives 0. Callers
    // therefore check for >= 0, not > 0.
    const double start = Now();
    while (!done()) {
      if (Now() - start > limit) return -1;
      world_->Step(kFrame);
    }
    return Now() - start;
  }
  // Gives the time of the first event with that name, or -1 if there is none.
  [[nodiscard]] double TimeOf(const std::string& event) const {
    for (size_t i = 0; i < events_.size(); ++i)
      if (events_[i] == event) return times_[i];
    return -1;
  }

  fs::path dir_;
  std::unique_ptr<engine::World> world_;
  SceneController* sc_ = nullptr;
  std::vector<std::string> events_;
  std::vector<double> times_;
};

using Events = std::vector<std::string>;

TEST_F(SceneFlowTest, LevelLoadWaitsTwoSecondsThenActivatesAndAnnouncesAfterAFifthOfASecond) {
  OpenInit();
  world_->Step(kFrame);
  const double asked = Now();
  sc_->LoadScene("Level 1");
  EXPECT_TRUE(sc_->loadingInProgress) << "set by the first step, in the same frame";

  // Stops 0.05 s short of the two-second wait, when neither the scene nor an event may have
  // appeared.
  Seconds(1.95);
  EXPECT_FALSE(Open("Level 1"));
  EXPECT_TRUE(events_.empty());
  ASSERT_GE(Until([&] { return Open("Level 1"); }), 0);
  EXPECT_NEAR(Now() - asked, 2.0, 0.05);
  world_->Step(kFrame);
  EXPECT_EQ(Active(), "Level 1") << "the loaded level scene becomes the active scene";
  EXPECT_NEAR(TimeOf("started") - asked, 2.0, 0.05);
  EXPECT_TRUE(sc_->loadingInProgress);

  ASSERT_GE(Until([&] { return !sc_->loadingInProgress; }), 0);
  EXPECT_EQ(events_, (Events{"started", "loaded", "info Level 1 in"}));
  const double loadedAt = TimeOf("loaded");
  EXPECT_GE(loadedAt - (asked + 2.0), 0.2 - 1e-6);
  // The upper bound leaves about four frames of 1/60 s on top of the 0.2 s delay.
  EXPECT_LE(loadedAt - (asked + 2.0), 0.27);
  EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"Init", "Level 1"}));
}

TEST_F(SceneFlowTest, ARequestDuringALoadIsDroppedAndTheNextLoadReplacesTheLevel) {
  OpenInit();
  sc_->LoadScene("Level 1");
  Seconds(1.0);
  sc_->LoadScene("Level 2");  // during the two-second wait
  // Now 2.1 s after the first request: past the load at 2.0 and before the announcement at about
  // 2.2.
  Seconds(1.1);
  ASSERT_TRUE(Open("Level 1"));
  ASSERT_TRUE(sc_->loadingInProgress);
  sc_->LoadScene("Level 2");  // loaded, not yet announced: dropped too
  ASSERT_GE(Until([&] { return !sc_->loadingInProgress; }), 0);
  // Longer than the 2.2 s a full load takes, so a request that had been queued instead of dropped
  // would show up here.
  Seconds(3.0);
  EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"Init", "Level 1"}));
  EXPECT_EQ(events_, (Events{"started", "loaded", "info Level 1 in"}));

  events_.clear();
  sc_->LoadScene("Level 2");
  ASSERT_GE(Until([&] { return !sc_->loadingInProgress; }), 0);
  EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"Init", "Level 2"}));
  EXPECT_EQ(Active(), "Level 2");
  // The old level is announced as leaving and is unloaded before the new load starts. A
  // replacement raises no "unloading", unlike a call to UnloadScene.
  EXPECT_EQ(events_,
            (Events{"info Level 1 out", "unloaded", "started", "loaded", "info Level 2 in"}));
}

TEST_F(SceneFlowTest, AnOpenTestSceneRedirectsEveryLevelLoadToTest) {
  OpenInit();
  ASSERT_TRUE(cs_test::Succeeds(Scenes().LoadScene("Test Bench")));
  sc_->LoadScene("Level 1");
  ASSERT_GE(Until([&] { return !sc_->loadingInProgress; }), 0);
  // "Level 1" is never opened, and the scene that caused the redirect stays open.
  EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"Init", "Test Bench", "Test"}));
  EXPECT_EQ(Active(), "Test");
  EXPECT_EQ(events_, (Events{"started", "loaded", "info Test in"}));
}

TEST_F(SceneFlowTest, ASceneThatIsNoLevelIsLoadedButNotActivatedNorAnnounced) {
  OpenInit();
  sc_->LoadScene("Menu");
  ASSERT_GE(Until([&] { return !sc_->loadingInProgress; }), 0);
  EXPECT_TRUE(Open("Menu"));
  EXPECT_EQ(Active(), "Init");
  // "loaded" is missing, but the scene info still comes and the flag is still cleared.
  EXPECT_EQ(events_, (Events{"started", "info Menu in"}));
}

TEST_F(SceneFlowTest, AnUnknownSceneIsReportedAndTheControllerStaysUsable) {
  OpenInit();
  engine::LogCapture log;
  sc_->LoadScene("Level 9");
  ASSERT_GE(Until([&] { return !sc_->loadingInProgress; }), 0);
  EXPECT_TRUE(log.Contains("Level 9", engine::LogLevel::Error));
  EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"Init"}));
  // A second load gets through only if the failed one cleared loadingInProgress.
  sc_->LoadScene("Level 1");
  ASSERT_GE(Until([&] { return !sc_->loadingInProgress; }), 0);
  EXPECT_TRUE(Open("Level 1"));
}

TEST_F(SceneFlowTest, UnloadSceneAnnouncesActivatesTheStartUpSceneAndUnloads) {
  OpenInit();
  // Opened through the scene manager, not the controller, so no load events precede the ones
  // checked below.
  ASSERT_TRUE(cs_test::Succeeds(Scenes().LoadScene("Level 2")));
  ASSERT_TRUE(Scenes().SetActiveScene(Scenes().GetSceneByName("Level 2")->Handle()));
  sc_->UnloadScene("Level 2");
  // Checked without a step in between: the start-up scene becomes active within the call, while
  // the unload itself may take frames.
  EXPECT_EQ(Active(), "Init");
  EXPECT_FALSE(sc_->loadingInProgress) << "an unload neither checks nor sets the flag";
  ASSERT_GE(Until([&] { return !Open("Level 2"); }), 0);
  world_->Step(kFrame);
  EXPECT_EQ(events_, (Events{"unloading", "info Level 2 out", "unloaded"}));

  events_.clear();
  engine::LogCapture log;
  // The scene is already gone, so the call only logs a warning and raises no event.
  sc_->UnloadScene("Level 2");
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(log.Contains("Level 2", engine::LogLevel::Warning));
}

TEST_F(SceneFlowTest, SceneLookUpsByPathNameAndIndex) {
  OpenInit();
  EXPECT_EQ(sc_->GetScene("Level 2"), 3);
  EXPECT_EQ(sc_->GetScene("scenes/"), 0) << "the first path that contains the text";
  // Both "Test" (5) and "Test Bench" (6) contain the text, and the earlier one wins.
  EXPECT_EQ(sc_->GetScene("Test"), 5);
  // A name found in no path gives 2, the index of "Level 1", and not an error value.
  EXPECT_EQ(sc_->GetScene("Nowhere"), 2);
  EXPECT_EQ(sc_->GetScene("Level 3"), 2);

  ASSERT_TRUE(cs_test::Succeeds(Scenes().LoadScene("Menu")));
  const engine::SceneHandle menu = Scenes().GetSceneByName("Menu")->Handle();
  EXPECT_EQ(sc_->GetCurrentScene("Menu"), menu);
  EXPECT_EQ(sc_->GetCurrentScene(4), menu);
  EXPECT_FALSE(sc_->GetCurrentScene("Level 1").IsValid()) << "in the build but not loaded";
  EXPECT_FALSE(sc_->GetCurrentScene(99).IsValid());
}

// Adds the InitManager object to Init, so the start-up sequence runs without a test asking for a
// load.
class BootTest : public SceneFlowTest {
 protected:
  [[nodiscard]] bool WithInitManager() const override { return true; }
};

TEST_F(BootTest, StartUpLoadsTheInterfaceThenTheStoredLevelAndRemovesItsObject) {
  // Stored before Init is opened, because the InitManager in that scene reads it during start-up.
  world_->GetPrefs().SetInt(PlayerPrefKeys::LastLevel, 1);
  OpenInit();
  engine::Scene* init = Scenes().GetSceneByName("Init");
  world_->Step(kFrame);
  EXPECT_EQ(world_->GetTime().targetFrameRate, 60);

  Seconds(0.45);
  EXPECT_FALSE(Open("UI"));
  ASSERT_GE(Until([&] { return Open("UI"); }), 0);
  EXPECT_NEAR(Now(), 0.5, 0.05);
  // The short limit of 0.1 s, six frames, ties the object's removal to the interface load.
  ASSERT_GE(Until([&] { return init->FindRoot("InitManager") == nullptr; }, 0.1), 0);
  EXPECT_EQ(InitManager::Instance(*world_), nullptr);
  EXPECT_TRUE(sc_->loadingInProgress) << "the level load has been asked for";

  // TimeOf stays at -1 until the event is noted, so this waits for the announcement.
  ASSERT_GE(Until([&] { return TimeOf("loaded") >= 0; }), 0);
  // Two seconds after the request, which came as soon as the interface had loaded.
  EXPECT_NEAR(TimeOf("started"), 2.5, 0.06);
  EXPECT_GE(TimeOf("loaded") - TimeOf("started"), 0.2 - 1e-6);
  EXPECT_LE(TimeOf("loaded") - TimeOf("started"), 0.27);
  // The interface scene stays open beside the level.
  EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"Init", "UI", "Level 2"}));
  EXPECT_EQ(Active(), "Level 2");
  ASSERT_NE(init->FindRoot("Managers"), nullptr) << "the start-up scene stays for the whole run";
  EXPECT_FALSE(LevelManager::Instance(*world_)->IsLevelStarted())
      << "the first touch starts the level";
}

}  // namespace
