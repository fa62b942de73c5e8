// The layer table: reading the settings file, its faults, and what ignored pairs change.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/TempAssets.h"
#include "support/Succeeds.h"

namespace physicstest {
namespace {

using engine::LayerTable;
using engine::Vec3;

// An index is the place in the "layers" list, and the empty name still takes up slot 2, which is
// why "Item" is 3 and not 2.
TEST(LayerTableTest, ReadsNamesAndIgnoredPairs) {
  LayerTable t;
  ASSERT_TRUE(cs_test::Succeeds(
      t.Parse(R"({"layers": ["Default", "Player", "", "Item"], "ignore": [["Player", "Item"]]})",
              "physics.json")));
  EXPECT_EQ(t.IndexOf("Item"), 3);
  EXPECT_EQ(t.IndexOf("Nothing"), -1);
  EXPECT_EQ(t.IndexOf(""), -1);  // an unnamed slot is no name
  EXPECT_EQ(t.NameOf(1), "Player");
  // A name the table doesn't know adds no bit, so the mask is 2 | 8 = 10.
  EXPECT_EQ(t.Mask({"Player", "Item", "Nothing"}), (1u << 1) | (1u << 3));
  // The file lists the pair once, as Player then Item, yet it has to hold in both directions.
  EXPECT_FALSE(t.Collide(1, 3));
  EXPECT_FALSE(t.Collide(3, 1));
  EXPECT_TRUE(t.Collide(1, 1));
  EXPECT_TRUE(t.Collide(0, 31));  // unlisted layers meet everything
}

TEST(LayerTableTest, TheShippedFileLoads) {
  engine::World world;
  auto& physics = world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
  ASSERT_TRUE(
      cs_test::Succeeds(physics.LoadSettings(std::string(CS_SOURCE_DIR) + "/assets/physics.json")));
  // The loop counts up with the names, so this pins the order in the shipped file, "Default" at 0
  // to "Floor" at 7. Inserting or swapping a layer there fails here.
  int i = 0;
  for (const char* name :
       {"Default", "Player", "Customer", "Employee", "Item", "Zone", "Wall", "Floor"})
    EXPECT_EQ(physics.LayerIndex(name), i++) << name;
}

struct BadFile {
  const char* text;
  std::string message;  // the whole error line
};

// After the file name comes the path to the faulty value, with positions from 0: /ignore/0/1 is
// the second name of the first pair. Texts are compared whole, so any change of wording must be
// made here too.
TEST(LayerTableTest, FaultsNameTheFileAndThePlace) {
  const BadFile cases[] = {
      {R"([])",
       "physics.json: /: the physics settings are {\"layers\": [...], \"ignore\": [[A, B], ...]}, "
       "got an array"},
      {R"({"ignore": []})", "physics.json: /: the settings need a \"layers\" list"},
      {R"({"layers": "Default"})",
       "physics.json: /layers: expected an array of layer names, got a text"},
      {R"({"layers": ["A", 3]})", "physics.json: /layers/1: expected a layer name, got an integer"},
      {R"({"layers": ["A", "B", "A"]})", "physics.json: /layers/2: a second layer named \"A\""},
      {R"({"layers": ["A"], "ignore": {}})",
       "physics.json: /ignore: expected an array of [layer, layer] pairs, got an object"},
      {R"({"layers": ["A"], "ignore": [["A"]]})",
       "physics.json: /ignore/0: expected a pair of layer names, got an array of 1"},
      {R"({"layers": ["A"], "ignore": [["A", "B"]]})",
       "physics.json: /ignore/0/1: no layer named \"B\""},
      {R"({"layers": ["A"], "ignore": [[1, "A"]]})",
       "physics.json: /ignore/0/0: expected a layer name, got an integer"},
      {R"({"layers": ["A"], "collide": []})",
       "physics.json: /collide: unknown member (layers, ignore)"},
  };
  for (const BadFile& c : cases) {
    // A new table for each case, so the IndexOf check below sees only what this parse left.
    // Several cases list "A" correctly before their fault; a parser that stored names as it read
    // them would return 0 instead of -1.
    LayerTable t;
    const auto result = t.Parse(c.text, "physics.json");
    EXPECT_FALSE(result) << c.text;
    const std::string error = result.error_or("");
    EXPECT_EQ(error, c.message) << c.text;
    EXPECT_EQ(t.IndexOf("A"), -1) << "a faulty file changes nothing";
  }
  std::string many = R"({"layers": [)";
  // Builds "L0" to "L32", 33 names and so one over the limit, with a comma before each but the
  // first.
  for (int i = 0; i < 33; ++i) many += (i ? ", \"L" : "\"L") + std::to_string(i) + "\"";
  many += "]}";
  LayerTable t;
  engine::Status result = t.Parse(many, "physics.json");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error_or(""), "physics.json: /layers: at most 32 layers, got 33");
  result = t.Parse("{\"layers\": [", "physics.json");
  EXPECT_FALSE(result);
  const std::string error = result.error_or("");
  EXPECT_EQ(error.rfind("physics.json:1:", 0), 0u) << error;
}

TEST(LayerTableTest, LoadSettingsReportsAMissingFileAndKeepsTheTable) {
  engine::World world;
  auto& physics = world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
  enginetest::TempAssets dir;
  // The layer list is good and only the pair is wrong, so "Player" staying at -1 shows that names
  // are not taken over before the pairs are checked.
  dir.Write("physics.json", R"({"layers": ["Default", "Player"], "ignore": [["Player", "Nope"]]})");
  engine::Status result = physics.LoadSettings(dir.Dir() / "missing.json");
  EXPECT_FALSE(result);
  EXPECT_FALSE(result.error_or("").empty());
  result = physics.LoadSettings(dir.Dir() / "physics.json");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error_or(""), "physics.json: /ignore/0/1: no layer named \"Nope\"");
  EXPECT_EQ(physics.LayerIndex("Player"), -1);
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the test that needs the fixture's
// world gets a suite of its own.
class IgnoredLayers : public PhysicsTest {};

TEST_F(IgnoredLayers, AnIgnoredPairNeitherTriggersNorCollides) {
  enginetest::TempAssets dir;
  dir.Write(
      "physics.json",
      R"({"layers": ["Default", "Player", "Item", "Zone"], "ignore": [["Player", "Item"], ["Item", "Zone"]]})");
  ASSERT_TRUE(cs_test::Succeeds(physics.LoadSettings(dir.Dir() / "physics.json")));
  const int player = physics.LayerIndex("Player"), item = physics.LayerIndex("Item"),
            zone = physics.LayerIndex("Zone");

  // The zone reaches from -1 to 1 along x and holds both the item (0.2 to 0.8) and the player
  // (-0.8 to -0.2). Those two do not touch each other, so only their layers decide what the zone
  // reports.
  auto* z = Sphere("Zone", Vec3(0.f), 1.f, true, Body::None);
  z->SetLayer(zone);
  auto* i = Sphere("Item", Vec3(0.5f, 0, 0), 0.3f, false, Body::Kinematic);
  i->SetLayer(item);
  auto* p = Sphere("Player", Vec3(-0.5f, 0, 0), 0.3f, false, Body::Kinematic);
  p->SetLayer(player);
  // A dynamic item falling through a player standing below it.
  auto* falling = Sphere("Falling", Vec3(5.f, 2.f, 0), 0.3f, false, Body::Dynamic);
  falling->SetLayer(item);
  // The fixture's helper turns gravity off for the bodies it adds, so without this the item would
  // hover and never reach the box.
  falling->GetComponent<engine::Rigidbody>()->SetUseGravity(true);
  auto* below = Box("Below", Vec3(5.f, 0, 0), Vec3(2.f, 0.5f, 2.f), false, Body::Kinematic);
  below->SetLayer(player);
  Steps(60);
  EXPECT_EQ(Rec(z).enters, 1);  // the player only
  EXPECT_EQ(Rec(z).lastOther, p->GetComponent<engine::Collider>());
  EXPECT_EQ(Rec(i).enters, 0);
  EXPECT_EQ(Rec(falling).collisions, 0);
  // The box spans y = -0.25 to 0.25, so below -2 the item has passed right through it.
  EXPECT_LT(falling->GetTransform().Position().y, -2.f);

  // Changing an object's layer takes effect at the next step.
  i->SetLayer(player);
  Steps(1);
  // The item now shares the player's layer, which still meets the zone, so it enters without
  // having moved.
  EXPECT_EQ(Rec(i).enters, 1);
  // So does a change of the matrix: the pairs that no longer meet end with an exit.
  physics.SetLayerCollision(player, zone, false);
  Steps(1);
  // Both the player and the former item are on the player layer by now, so each of them leaves.
  EXPECT_EQ(Rec(z).exits, 2);
  // The sum fits a stay counted in the step of the enter and none in the step of the exit: 60 for
  // the player alone, then one each for player and item in the step after the layer change.
  EXPECT_EQ(Rec(z).stays, 60 + 2);
}

}  // namespace
}  // namespace physicstest
