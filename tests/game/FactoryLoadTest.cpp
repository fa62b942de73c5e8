// What the data files may say about the machines: values outside their ranges, missing
// references, a production animation that could never produce, and recipes the producer cannot
// follow are refused at load with the file, the object (or asset) and the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <engine/AssetDatabase.h>
#include <engine/DataError.h>
#include <engine/SceneBuilder.h>
#include <engine/World.h>
#include <engine/animation/AnimatorController.h>

#include "game/GameSetup.h"
#include "support/TestFiles.h"

namespace {

using engine::Json;

// A machine under "Store" that loads: a stockpiler with its factory and animator, or a
// multiple-condition producer with its forwarder and animator.
const char* kStockpiler = R"({"name": "Machine", "components": [
    {"type": "PickableCollectorStockpiler", "_ruleset": "ChocolateBarRuleset",
     "_modifiedStockpilePoint": "Store/Machine/Point", "_unmodifiedStockpilePoint": "Store/Machine/Point",
     "modifyMovePos": "Store/Machine/Point", "modifiedMovePos": "Store/Machine/Point",
     "_modifyingTimePerItem": 0.5, "_stockpileEveryXSec": 0.3, "stopMachineAfterXSeconds": 1,
     "JumpDuration": 0.25, "machineAnimator": "Store/Machine"},
    {"type": "Factory", "_pickableCollectorStockpiler": "Store/Machine", "FactoryCollectTransform": "Store/Machine/Point"},
    {"type": "Animator", "controller": "FactoryProduction"}],
  "children": [{"name": "Point"}]})";
// Entry 0 is the producer, 1 its forwarder and 2 the animator; the patches below address them by
// these numbers, so a new component belongs at the end. Swapping the controller for a factory's
// animation must fail even though that animation has an event, because the producer accepts only
// calls to its own forwarder or to itself.
const char* kProducer = R"({"name": "Mixer", "components": [
    {"type": "PickableCollectorMultipleCondition", "Ruleset": "PralineRuleset",
     "UnmodifyTransform": "Store/Mixer/Point", "UnmodifyTransformSecondProduct": "Store/Mixer/Point",
     "ModifyTransform": "Store/Mixer/Point", "machineAnimator": "Store/Mixer", "_stockpileEveryXSec": 0.5},
    {"type": "FactoryMultipleCondition", "_pickableCollectorStockpiler": "Store/Mixer"},
    {"type": "Animator", "controller": "PralineProduction"}],
  "children": [{"name": "Point"}]})";

// There is no forwarder here, so the animator is entry 1, not 2 as in the other two machines. No
// field names the animator either: the machine looks for it on its own object, which is why the
// case without one drops the component instead of setting a reference to null.
const char* kCookieMachine = R"({"name": "Oven", "components": [
    {"type": "CookieMachine", "_poolerSO": "CookiePool", "cookieSpawnTransform": "Store/Oven/Point",
     "RowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 9}, "JumpDuration": 0.3},
    {"type": "Animator", "controller": "CookieMachineAnimator"}],
  "children": [{"name": "Point"}]})";

// One row of the table: a machine that loads, one change to it, and the exact error text that
// change must give. Since the base loads by itself, an error can be put down to the patch.
struct Patch {
  const char* what;
  const char* base;
  int component;  // the entry the patch merges into; -1: the patch replaces the components' order
  // In a merge patch objects merge field by field, but an array replaces the old one whole. A
  // patch on "components" must therefore spell out every component it wants to keep.
  const char* patch;    // a JSON merge patch (null removes a field)
  std::string message;  // empty: it loads
};

// The shipped assets and a few production animations that are wrong in one way each.
class FactoryLoadTest : public ::testing::Test {
 protected:
  // Runs anew for each test of the fixture. The shipped assets are loaded because the machines
  // name some of them, such as "ChocolateBarRuleset" and "FactoryProduction".
  FactoryLoadTest() {
    SetUpGameWorld(world);
    world.Assets().LoadFolder(std::filesystem::path(CS_SOURCE_DIR) / "assets", world);
    // Adds a controller with the states Idle and Produce. The length is that of Produce, and the
    // time places its one event; with a null call there is no event and the time is ignored.
    auto controller = [&](const char* name, const char* call, float length, float time, bool flag) {
      auto& c = world.Assets().Add<engine::AnimatorController>(name);
      if (flag) c.parameters.push_back({"canProduce", engine::AnimatorParameterType::Bool});
      engine::AnimatorState produce{"Produce", length, true, 1.f, {}, {}};
      if (call) produce.events.push_back({time, call, {}});
      c.states.push_back({"Idle", 1.f, true, 1.f, {}, {}});
      c.states.push_back(produce);
      c.Build();
    };
    // Has the flag and a proper length, so the missing event is its only fault.
    controller("NoEvent", nullptr, 1.5f, 0.f, true);
    // The event sits at 0 s, which is not past the end of a state of length 0, so the length
    // itself is what gets reported.
    controller("ZeroLength", "Factory.ModifyItem", 0.f, 0.f, true);
    // The event at 2 s lies 0.5 s past the end of a 1.5 s state, so it could not be reached.
    controller("LateEvent", "Factory.ModifyItem", 1.5f, 2.f, true);
    controller("NoFlag", "Factory.ModifyItem", 1.5f, 1.f, true);
    // Empties the list that held only "canProduce". The event at 1 s within 1.5 s stays valid,
    // which leaves the missing parameter as the one fault.
    world.Assets().Find<engine::AnimatorController>("NoFlag")->parameters.clear();
    // This one is valid: the event may call the stockpiler directly instead of going through a
    // Factory, and its case expects a load without error.
    controller("DirectCall", "PickableCollectorStockpiler.ModifyInstantiate", 1.5f, 1.f, true);
    // The oven needs a controller of its own: "ZeroLength" calls a Factory, so it would be refused
    // for having no production event before its length mattered.
    controller("ZeroLengthOven", "CookieMachine.SpawnCookie", 0.f, 0.f, true);
  }

  // Builds `p` under "Store" in level.json; the error, or empty when it loaded.
  std::string Load(const Patch& p) {
    // Parsed again on every call, so a patch changes only this copy and no case sees the change of
    // an earlier one.
    Json object = Json::parse(p.base);
    Json patch = Json::parse(p.patch);
    // From 0 up, the patch goes into that one component. With -1 it goes into the whole object and
    // can replace "children" too, as the case without a factory does to move the animator onto
    // "Point".
    if (p.component >= 0)
      object["components"][static_cast<size_t>(p.component)].merge_patch(patch);
    else
      object.merge_patch(patch);
    // Called once per row, so a single world collects several scenes named "Level"; each build is
    // handed the scene made for it.
    engine::Scene& scene = world.Scenes().CreateScene("Level");
    engine::SceneBuilder builder(world);
    // The machine is wrapped in "Store" because its references are written as full paths such as
    // "Store/Machine/Point". The same path, after the file name given to Build, appears in the
    // error.
    const Json objects = Json::array({{{"name", "Store"}, {"children", Json::array({object})}}});
    try {
      (void)builder.Build(objects, "level.json", "objects", scene, nullptr);
    } catch (const engine::DataError& e) {
      // Only a DataError becomes text to compare; an exception of another type leaves this method
      // and fails the test.
      return e.what();
    }
    // An empty result stands for success, the same convention as in Patch::message.
    return {};
  }

  // Shared by all rows of a test, including the assets the constructor adds, so those are set up
  // once and not per row.
  engine::World world;
};

TEST_F(FactoryLoadTest, MachinesOutsideTheirLimitsAreRefused) {
  // The start of each expected error: the file name Load passes in, then the object's path. The
  // rows add the component, the field and the reason.
  const std::string m = "level.json: Store/Machine: ";
  const std::string x = "level.json: Store/Mixer: ";
  const std::string o = "level.json: Store/Oven: ";
  // The jump limit in numbers: the base has 0.5 s per item and 0.3 s between intakes, so 0.9 × 0.3
  // = 0.27 s; its jump of 0.25 s passes and the patched 0.3 s does not. An intake of -0.3 would
  // break this limit too, since 0.25 is more than -0.27, yet the expected text names the range, so
  // ranges must be checked before the jump. The row with the animator first shows that references
  // do not depend on component order and that stopMachineAfterXSeconds may be left out.
  const Patch cases[] = {
      {"a stockpiler that loads", kStockpiler, 0, "{}", ""},
      {"the animator first", kStockpiler, -1, R"({"components": [
          {"type": "Animator", "controller": "FactoryProduction"},
          {"type": "Factory", "_pickableCollectorStockpiler": "Store/Machine", "FactoryCollectTransform": "Store/Machine/Point"},
          {"type": "PickableCollectorStockpiler", "_ruleset": "ChocolateBarRuleset",
           "_modifiedStockpilePoint": "Store/Machine/Point", "_unmodifiedStockpilePoint": "Store/Machine/Point",
           "modifyMovePos": "Store/Machine/Point", "modifiedMovePos": "Store/Machine/Point",
           "_modifyingTimePerItem": 0.5, "_stockpileEveryXSec": 0.3, "JumpDuration": 0.25,
           "machineAnimator": "Store/Machine"}]})",
       ""},
      {"a production call on the stockpiler itself", kStockpiler, 2,
       R"({"controller": "DirectCall"})", ""},
      {"a modifying time above 10", kStockpiler, 0, R"({"_modifyingTimePerItem": 11})",
       m + "PickableCollectorStockpiler._modifyingTimePerItem: must be between 0 and 10, got 11"},
      {"a negative intake interval", kStockpiler, 0, R"({"_stockpileEveryXSec": -0.3})",
       m + "PickableCollectorStockpiler._stockpileEveryXSec: must be at least 0, got -0.3"},
      {"a negative stop delay", kStockpiler, 0, R"({"stopMachineAfterXSeconds": -1})",
       m + "PickableCollectorStockpiler.stopMachineAfterXSeconds: must be at least 0, got -1"},
      {"a jump longer than the intake allows", kStockpiler, 0, R"({"JumpDuration": 0.3})",
       m + "PickableCollectorStockpiler.JumpDuration: must be at most 0.9 × the smaller of "
           "_modifyingTimePerItem and "
           "_stockpileEveryXSec (0.27 s), got 0.3 s"},
      {"no ruleset", kStockpiler, 0, R"({"_ruleset": null})",
       m + "PickableCollectorStockpiler._ruleset: must be set"},
      {"a ruleset that does not exist", kStockpiler, 0, R"({"_ruleset": "Nothing"})",
       m + "PickableCollectorStockpiler._ruleset: no asset named \"Nothing\""},
      {"no outlet", kStockpiler, 0, R"({"_modifiedStockpilePoint": null})",
       m + "PickableCollectorStockpiler._modifiedStockpilePoint: must be set"},
      {"no animator", kStockpiler, 0, R"({"machineAnimator": null})",
       m + "PickableCollectorStockpiler.machineAnimator: must be set"},
      {"an animator without a controller", kStockpiler, 2, R"({"controller": null})",
       m + "PickableCollectorStockpiler.machineAnimator: the animator on \"Machine\" has no "
           "controller: the machine "
           "would never produce"},
      {"a production animation without a production event", kStockpiler, 2,
       R"({"controller": "NoEvent"})",
       m + "PickableCollectorStockpiler.machineAnimator: the production animation \"NoEvent\" has "
           "no production event "
           "(a state event calling Factory.ModifyItem or PickableCollectorStockpiler.ModifyItem or "
           "PickableCollectorStockpiler.ModifyInstantiate)"},
      {"a production animation of length 0", kStockpiler, 2, R"({"controller": "ZeroLength"})",
       m + "PickableCollectorStockpiler.machineAnimator: the production animation \"ZeroLength\", "
           "state \"Produce\": a "
           "production state of length 0 never reaches its production event"},
      {"a production event past the state's end", kStockpiler, 2, R"({"controller": "LateEvent"})",
       m + "PickableCollectorStockpiler.machineAnimator: the production animation \"LateEvent\", "
           "state \"Produce\": the "
           "production event at 2 s lies outside the state's length of 1.5 s"},
      {"a production animation without the flag", kStockpiler, 2, R"({"controller": "NoFlag"})",
       m + "PickableCollectorStockpiler.machineAnimator: the production animation \"NoFlag\" has "
           "no bool parameter "
           "\"canProduce\""},
      {"a production call with no factory to land on", kStockpiler, -1, R"({"components": [
          {"type": "PickableCollectorStockpiler", "_ruleset": "ChocolateBarRuleset",
           "_modifiedStockpilePoint": "Store/Machine/Point", "_unmodifiedStockpilePoint": "Store/Machine/Point",
           "modifyMovePos": "Store/Machine/Point", "modifiedMovePos": "Store/Machine/Point",
           "_modifyingTimePerItem": 0.5, "_stockpileEveryXSec": 0.3, "JumpDuration": 0.25,
           "machineAnimator": "Store/Machine/Point"}],
          "children": [{"name": "Point", "components": [{"type": "Animator", "controller": "FactoryProduction"}]}]})",
       m + "PickableCollectorStockpiler.machineAnimator: the production animation "
           "\"FactoryProduction\", state "
           "\"Produce\": the event calls Factory.ModifyItem, but \"Point\" has no Factory"},
      {"a factory without its stockpiler", kStockpiler, 1,
       R"({"_pickableCollectorStockpiler": null})",
       m + "Factory._pickableCollectorStockpiler: must be set"},

      {"a producer that loads", kProducer, 0, "{}", ""},
      {"a producer's delay above 20", kProducer, 0, R"({"_stockpileEveryXSec": 21})",
       x + "PickableCollectorMultipleCondition._stockpileEveryXSec: must be between 0 and 20, got "
           "21"},
      {"a negative jump height", kProducer, 0, R"({"_jumpHeight": -1})",
       x + "PickableCollectorMultipleCondition._jumpHeight: must be between 0 and 20, got -1"},
      {"no recipe", kProducer, 0, R"({"Ruleset": null})",
       x + "PickableCollectorMultipleCondition.Ruleset: must be set"},
      {"no hazelnut entry", kProducer, 0, R"({"UnmodifyTransformSecondProduct": null})",
       x + "PickableCollectorMultipleCondition.UnmodifyTransformSecondProduct: must be set"},
      {"a producer playing a factory's animation", kProducer, 2,
       R"({"controller": "FactoryProduction"})",
       x + "PickableCollectorMultipleCondition.machineAnimator: the production animation "
           "\"FactoryProduction\" has no "
           "production event (a state event calling FactoryMultipleCondition.ModifyItem or "
           "PickableCollectorMultipleCondition.ProduceOutput)"},
      {"a forwarder without its producer", kProducer, 1,
       R"({"_pickableCollectorStockpiler": null})",
       x + "FactoryMultipleCondition._pickableCollectorStockpiler: must be set"},

      {"a cookie machine that loads", kCookieMachine, 0, "{}", ""},
      {"a cookie machine playing a factory's animation", kCookieMachine, 1,
       R"({"controller": "FactoryProduction"})",
       o + "CookieMachine.animator: the production animation \"FactoryProduction\" has no "
           "production event (a state "
           "event calling CookieMachine.SpawnCookie)"},
      {"a cookie machine's production of length 0", kCookieMachine, 1,
       R"({"controller": "ZeroLengthOven"})",
       o + "CookieMachine.animator: the production animation \"ZeroLengthOven\", state "
           "\"Produce\": a production "
           "state of length 0 never reaches its production event"},
      {"a cookie machine without an animator", kCookieMachine, -1, R"({"components": [
          {"type": "CookieMachine", "_poolerSO": "CookiePool", "cookieSpawnTransform": "Store/Oven/Point",
           "RowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 9}, "JumpDuration": 0.3}]})",
       o + "CookieMachine.animator: the machine needs an Animator on its object to produce"},
  };
  for (const Patch& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole text is compared, so rewording a message in the loader means changing it here as
    // well. A mismatch does not stop the loop; the remaining rows still run.
    EXPECT_EQ(Load(c), c.message);
  }
}

// Rulesets are assets: a fault names the file, the asset and the field, once every asset is read
// (the pools may come later in the folder than the recipe that names them).
TEST(FactoryAssetLoadTest, RulesetsThatNameMissingPoolsOrKindsTheProducerCannotTakeAreRefused) {
  // The same four pools serve every case. Each names through "_behaviour" a template written
  // further down, and the kind of a pool's items comes from that template, not from the pool.
  const char* items = R"({"assets": [
      {"type": "PickableData", "name": "Data", "IsVisible": true, "SellValue": 1},
      {"type": "PickablePoolerSO", "name": "Bars", "_maxSize": 5, "_behaviour": "Bar"},
      {"type": "PickablePoolerSO", "name": "Nuts", "_maxSize": 5, "_behaviour": "Nut"},
      {"type": "PickablePoolerSO", "name": "Pods", "_maxSize": 5, "_behaviour": "Pod"},
      {"type": "PickablePoolerSO", "name": "Drops", "_maxSize": 5, "_behaviour": "Drop"}]})";
  // One ruleset per case. The rules text is a single asset object, which gets wrapped into an
  // "assets" list when the file is written. The messages number recipe entries from 0, so "entry
  // 1" is the second pair.
  const struct {
    const char* what;
    const char* rules;
    const char* message;  // empty: it loads
  } cases[] = {
      {"a recipe of bars and hazelnuts",
       R"({"type": "PickableCollectorMultipleConditionRuleset", "name": "Recipe",
           "TypeCountPairs": [{"PickablePooler": "Bars", "Count": 2}, {"PickablePooler": "Nuts", "Count": 1}],
           "OutputPooler": "Drops"})",
       ""},
      {"a kind without an entry",
       R"({"type": "PickableCollectorMultipleConditionRuleset", "name": "Recipe",
           "TypeCountPairs": [{"PickablePooler": "Bars", "Count": 2}, {"PickablePooler": "Drops", "Count": 1}],
           "OutputPooler": "Nuts"})",
       "data/a-rules.json: Recipe: PickableCollectorMultipleConditionRuleset.TypeCountPairs: entry "
       "1 (\"Drops\") holds "
       "items of kind HERSHEYKISSES; the producer has entries only for CHOCALATEPACKAGE and "
       "HAZELNUT"},
      {"a template that names no kind (pods by default)",
       R"({"type": "PickableCollectorMultipleConditionRuleset", "name": "Recipe",
           "TypeCountPairs": [{"PickablePooler": "Pods", "Count": 2}], "OutputPooler": "Nuts"})",
       "data/a-rules.json: Recipe: PickableCollectorMultipleConditionRuleset.TypeCountPairs: entry "
       "0 (\"Pods\") holds "
       "items of kind COCAOSEED; the producer has entries only for CHOCALATEPACKAGE and HAZELNUT"},
      {"a kind listed twice",
       R"({"type": "PickableCollectorMultipleConditionRuleset", "name": "Recipe",
           "TypeCountPairs": [{"PickablePooler": "Nuts", "Count": 2}, {"PickablePooler": "Nuts", "Count": 1}],
           "OutputPooler": "Drops"})",
       "data/a-rules.json: Recipe: PickableCollectorMultipleConditionRuleset.TypeCountPairs: entry "
       "1 (\"Nuts\") lists "
       "the same pool as entry 0; each kind is listed once"},
      {"a count below 1",
       R"({"type": "PickableCollectorMultipleConditionRuleset", "name": "Recipe",
           "TypeCountPairs": [{"PickablePooler": "Bars", "Count": 0}], "OutputPooler": "Drops"})",
       "data/a-rules.json: Recipe: "
       "PickableCollectorMultipleConditionRuleset.TypeCountPairs[0].Count: must be at "
       "least 1, got 0"},
      {"an empty recipe",
       R"({"type": "PickableCollectorMultipleConditionRuleset", "name": "Recipe", "TypeCountPairs": [],
           "OutputPooler": "Drops"})",
       "data/a-rules.json: Recipe: PickableCollectorMultipleConditionRuleset.TypeCountPairs: must "
       "list at least one "
       "entry"},
      {"a recipe without its output",
       R"({"type": "PickableCollectorMultipleConditionRuleset", "name": "Recipe",
           "TypeCountPairs": [{"PickablePooler": "Bars", "Count": 2}]})",
       "data/a-rules.json: Recipe: PickableCollectorMultipleConditionRuleset.OutputPooler: must be "
       "set"},
      {"a recipe entry without its pool",
       R"({"type": "PickableCollectorMultipleConditionRuleset", "name": "Recipe",
           "TypeCountPairs": [{"Count": 2}], "OutputPooler": "Drops"})",
       "data/a-rules.json: Recipe: "
       "PickableCollectorMultipleConditionRuleset.TypeCountPairs[0].PickablePooler: must "
       "be set"},
      {"a conversion from a pool that does not exist",
       R"({"type": "PickableCollectorStockpilerRuleset", "name": "Rules", "InputPoolerSO": "Beans",
           "OutputPoolerSO": "Bars"})",
       "data/a-rules.json: Rules: PickableCollectorStockpilerRuleset.InputPoolerSO: no asset named "
       "\"Beans\""},
      {"a conversion without its output",
       R"({"type": "PickableCollectorStockpilerRuleset", "name": "Rules", "InputPoolerSO": "Pods"})",
       "data/a-rules.json: Rules: PickableCollectorStockpilerRuleset.OutputPoolerSO: must be set"},
  };
  // The process id keeps test processes running at the same time out of each other's folders. The
  // expected messages can still be fixed text, because they give the file relative to this folder,
  // as "data/a-rules.json".
  const auto dir =
      std::filesystem::temp_directory_path() / ("cs-factory-load-" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case wrote, or what an ended process with the same id left behind;
    // a folder that does not exist is no error.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    std::filesystem::create_directories(dir / "templates");
    // "a-rules.json" sorts before "items.json": the recipe is read before its pools.
    cs_test::Spill(dir / "data" / "a-rules.json", std::string(R"({"assets": [)") + c.rules + "]}");
    cs_test::Spill(dir / "data" / "items.json", items);
    cs_test::Spill(
        dir / "templates" / "Bar.json",
        R"({"name": "Bar", "components": [{"type": "Pickable", "_pickableData": "Data", "PickableTypes": "CHOCALATEPACKAGE"}]})");
    // The kind is given as a number here and by name in Bar.json, so both spellings are read. The
    // first recipe loads only if this number is a kind the producer has an entry for.
    cs_test::Spill(
        dir / "templates" / "Nut.json",
        R"({"name": "Nut", "components": [{"type": "Pickable", "_pickableData": "Data", "PickableTypes": 3}]})");
    // Leaves out "PickableTypes" on purpose: the case with "Pods" expects the default kind,
    // COCAOSEED, in its error.
    cs_test::Spill(
        dir / "templates" / "Pod.json",
        R"({"name": "Pod", "components": [{"type": "Pickable", "_pickableData": "Data"}]})");
    // Builds on the Pod template and gives only the kind, so its "_pickableData" comes from Pod.
    // The expected HERSHEYKISSES shows that the value here wins over the default.
    cs_test::Spill(
        dir / "templates" / "Drop.json",
        R"({"template": "Pod", "name": "Drop", "components": [{"type": "Pickable", "PickableTypes": "HERSHEYKISSES"}]})");
    // A new world for each case, so no pool or ruleset of an earlier case can satisfy a name that
    // this one should find missing.
    engine::World world;
    SetUpGameWorld(world);
    // Stays empty when LoadFolder returns normally, which is what the cases with an empty message
    // expect.
    std::string error;
    try {
      world.Assets().LoadFolder(dir, world);
    } catch (const engine::DataError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.message);
  }
  // Reached even when comparisons failed, since EXPECT_EQ lets the loop go on, so the last case's
  // files are removed too.
  std::filesystem::remove_all(dir);
}

}  // namespace
