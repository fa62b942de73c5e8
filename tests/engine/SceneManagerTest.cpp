/*
 * Drives the scene manager against a small project written to a temporary folder and checks
 * loading, unloading and the choice of active scene. Asynchronous requests hand back an operation
 * that stays undone until a world step completes it, so a test makes the request, steps the world
 * and then reads the operation's flags and the scene list. Probe components journal their
 * lifecycle hooks, which shows the order in which objects come and go. Scene and object pointers
 * hold only until an unload completes; handles and Refs can be asked afterwards.
 */
#include "engine/SceneManager.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "TempAssets.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "support/Succeeds.h"

namespace enginetest {
namespace {

using engine::Object;
using engine::Scene;
using Lines = std::vector<std::string>;

class SceneManagerTest : public EngineFixture {
 protected:
  // The files must exist before LoadProject reads the folder. A scene's place in the list is its
  // build index: Init is 0, UI is 1 and "Level 1" is 2. A failed ASSERT here makes gtest skip the
  // test body.
  void SetUp() override {
    dir.Write("build.json", R"({"scenes": [
      {"name": "Init", "path": "scenes/Init.json"},
      {"name": "UI", "path": "scenes/UI.json"},
      {"name": "Level 1", "path": "scenes/Level 1.json"}]})");
    dir.Write("scenes/Init.json",
              R"({"objects": [{"name": "Boot", "components": [{"type": "Probe"}]}]})");
    dir.Write("scenes/UI.json", R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Counter", "components": [{"type": "Probe"}]}]}]})");
    dir.Write("scenes/Level 1.json", R"({"objects": [
      {"name": "Floor", "components": [{"type": "Probe"}]},
      {"name": "Tree", "components": [{"type": "Probe"}]}]})");
    ASSERT_TRUE(cs_test::Succeeds(engine::LoadProject(world, dir.Dir())));
  }
  engine::SceneManager& scenes() { return world.Scenes(); }
  // Loads at once, without a step. A failure is recorded and gives null; EXPECT is needed because
  // ASSERT cannot be used in a function that returns a value.
  Scene* Load(const char* name) {
    const engine::Result<Scene*> s = scenes().LoadScene(name);
    EXPECT_TRUE(cs_test::Succeeds(s));
    return s.value_or(nullptr);
  }

  TempAssets dir;
};

TEST_F(SceneManagerTest, AnAsyncLoadCompletesAtTheEndOfTheFrame) {
  auto op = scenes().LoadSceneAsync("UI");
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(scenes().SceneCount(), 0u);
  world.Step(0.01f);
  ASSERT_TRUE(op->isDone);
  EXPECT_FALSE(op->failed);
  Scene* ui = scenes().Get(op->scene);
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->Name(), "UI");
  EXPECT_EQ(ui->Path(), "scenes/UI.json");
  EXPECT_EQ(ui->BuildIndex(), 1);
  EXPECT_TRUE(ui->IsLoaded());
  // Canvas carries no Probe and so leaves no line; Start is held back to the next step.
  EXPECT_EQ(Journal(), (Lines{"Counter.Awake", "Counter.OnEnable"}));
  Journal().clear();
  world.Step(0.01f);
  EXPECT_EQ(JournalOf({"Start"}), (Lines{"Counter.Start"}));
}

TEST_F(SceneManagerTest, ScenesLoadSideBySideAndNewObjectsGoToTheActiveOne) {
  Scene* init = Load("Init");
  Scene* ui = Load("UI");
  EXPECT_EQ(scenes().ActiveScene(), init);  // the first one loaded
  EXPECT_EQ(scenes().SceneCount(), 2u);
  EXPECT_EQ(scenes().GetSceneAt(1), ui);
  EXPECT_EQ(scenes().GetSceneByName("UI"), ui);
  EXPECT_EQ(scenes().GetSceneByBuildIndex(0), init);
  // Listed in the build but not loaded, so the lookup finds nothing.
  EXPECT_EQ(scenes().GetSceneByName("Level 1"), nullptr);

  EXPECT_EQ(world.CreateObject("Made")->GetScene(), init);
  ASSERT_TRUE(scenes().SetActiveScene(ui->Handle()));
  EXPECT_EQ(world.CreateObject("Made")->GetScene(), ui);
  EXPECT_FALSE(scenes().SetActiveScene(engine::SceneHandle{999}));
  EXPECT_EQ(scenes().ActiveScene(), ui);

  std::vector<Probe*> probes;  // scene-wide search walks the scenes in load order
  world.FindObjectsOfType(probes);
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->GetObject().Name(), "Boot");
  EXPECT_EQ(probes[1]->GetObject().Name(), "Counter");
}

TEST_F(SceneManagerTest, UnloadingRemovesTheScenesObjectsAndMovesTheActiveScene) {
  Scene* init = Load("Init");
  Scene* level = Load("Level 1");
  // Taken while the scene exists, since `level` must not be used after the unload.
  const engine::SceneHandle levelHandle = level->Handle();
  ASSERT_TRUE(scenes().SetActiveScene(levelHandle));
  engine::Ref<Object> floor = level->Find("Floor");
  world.Step(0.01f);
  Journal().clear();

  auto op = scenes().UnloadSceneAsync(2);
  EXPECT_TRUE(floor);
  world.Step(0.01f);
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(op->failed);
  EXPECT_FALSE(floor);
  EXPECT_EQ(scenes().Get(levelHandle), nullptr);
  EXPECT_EQ(scenes().SceneCount(), 1u);
  EXPECT_EQ(scenes().ActiveScene(), init);
  // Roots go in the reverse of their file order, each one disabled before it is destroyed.
  EXPECT_EQ(JournalOf({"OnDisable", "OnDestroy"}),
            (Lines{"Tree.OnDisable", "Tree.OnDestroy", "Floor.OnDisable", "Floor.OnDestroy"}));

  auto again = scenes().UnloadSceneAsync(levelHandle);  // gone already
  world.Step(0.01f);
  EXPECT_TRUE(again->isDone);
  EXPECT_TRUE(again->failed);
}

TEST_F(SceneManagerTest, AFailedLoadIsLoggedAndLeavesNothing) {
  dir.Write("scenes/Level 1.json",
            R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  scenes().SetBuildList(scenes().BuildList(), dir.Dir());  // forget the files read so far
  engine::Result<Scene*> loaded = scenes().LoadScene("Level 1");
  EXPECT_FALSE(loaded);
  EXPECT_EQ(loaded.error_or(""),
            "scenes/Level 1.json: A: components[0].type: unknown component type \"Nope\"");
  EXPECT_EQ(scenes().SceneCount(), 0u);
  loaded = scenes().LoadScene("Level 9");
  EXPECT_FALSE(loaded);
  EXPECT_EQ(loaded.error_or(""), "no scene named \"Level 9\" in the build");

  // Capturing must begin before the step, because the asynchronous load fails and logs there.
  engine::LogCapture log;
  auto op = scenes().LoadSceneAsync("Level 1");
  world.Step(0.01f);
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(op->failed);
  EXPECT_TRUE(log.Contains("cannot load scene \"Level 1\": scenes/Level 1.json: A: ",
                           engine::LogLevel::Error));
  EXPECT_EQ(scenes().SceneCount(), 0u);
  EXPECT_EQ(scenes().ActiveScene(), nullptr);
}

// Asks for the scene "UI" when it is enabled, which happens while its own scene loads.
class LoadsUI : public engine::Component {
 public:
  // Static, so the test can reach the operation without the component, which the scene load
  // creates. It outlives each test's world and so is reset before and after use.
  static inline std::shared_ptr<engine::AsyncOperation> op;
  void OnEnable() override { op = GetWorld().Scenes().LoadSceneAsync("UI"); }
};

TEST_F(SceneManagerTest, ARequestMadeWhileScenesCompleteWaitsForTheNextFrame) {
  world.Registry().Component<LoadsUI>("LoadsUI");
  dir.Write("scenes/Init.json",
            R"({"objects": [{"name": "Boot", "components": [{"type": "LoadsUI"}]}]})");
  scenes().SetBuildList(scenes().BuildList(), dir.Dir());
  LoadsUI::op.reset();
  (void)scenes().LoadSceneAsync("Init");
  // Init completes in this step and its OnEnable asks for UI; that request stays pending, leaving
  // one scene, and the next step makes it two.
  world.Step(0.01f);
  ASSERT_TRUE(LoadsUI::op);
  EXPECT_FALSE(LoadsUI::op->isDone);
  EXPECT_EQ(scenes().SceneCount(), 1u);
  world.Step(0.01f);
  EXPECT_TRUE(LoadsUI::op->isDone);
  EXPECT_EQ(scenes().SceneCount(), 2u);
  LoadsUI::op.reset();
}

TEST_F(SceneManagerTest, AnObjectDestroyedInTheFrameItsSceneUnloadsIsRemovedOnce) {
  Scene* level = Load("Level 1");
  Object* floor = level->Find("Floor");
  Object* child = world.CreateObject("Rug", floor);
  child->AddComponent<Probe>();
  world.Step(0.01f);
  Journal().clear();
  // Rug is now due for removal twice, by itself and as a child of Floor in the unloading scene,
  // and Floor's Probe likewise; each may journal OnDestroy only once.
  world.Destroy(child);
  world.Destroy(floor->GetComponent<Probe>());
  (void)scenes().UnloadSceneAsync(2);
  world.Step(0.01f);
  EXPECT_EQ(scenes().SceneCount(), 0u);
  EXPECT_EQ(JournalOf({"OnDestroy"}),
            (Lines{"Tree.OnDestroy", "Floor.OnDestroy", "Rug.OnDestroy"}));
}

TEST_F(SceneManagerTest, AnObjectMovedIntoAnotherSceneSurvivesItsOldScenesUnload) {
  Scene* init = Load("Init");
  Scene* level = Load("Level 1");
  Object* tree = level->Find("Tree");
  // Taking a parent in another scene moves the object there, so the unload of "Level 1" no longer
  // covers it and `tree` stays valid.
  tree->SetParent(init->Find("Boot"));
  EXPECT_EQ(tree->GetScene(), init);
  (void)scenes().UnloadSceneAsync(level->Handle());
  world.Step(0.01f);
  EXPECT_EQ(init->Find("Boot/Tree"), tree);
  EXPECT_TRUE(tree->GetComponent<Probe>()->IsActiveAndEnabled());
}

// Its routine never ends by itself, so a running count of 0 can only come from the unload.
class Looper : public engine::Component {
 public:
  int steps = 0;
  engine::Routine Loop() {
    for (;;) {
      ++steps;
      co_await engine::NextFrame{};
    }
  }
};

TEST_F(SceneManagerTest, UnloadingEndsTheRoutinesOfItsObjects) {
  Scene* level = Load("Level 1");
  auto* looper = level->Find("Tree")->AddComponent<Looper>();
  looper->StartRoutine(looper->Loop());
  world.Step(0.01f);
  EXPECT_EQ(world.Routines().RunningCount(), 1u);
  (void)scenes().UnloadSceneAsync(2);
  world.Step(0.01f);
  EXPECT_EQ(world.Routines().RunningCount(), 0u);
  // A routine that had survived would touch its destroyed Looper here.
  world.Step(0.01f);  // nothing left to resume
}

}  // namespace
}  // namespace enginetest
