// The side level generator: the layout (tileLength + 2 tiles, groups by the budget, the end
// portal on the last tile), one seed laying out the same level, the portals and the entrance,
// which answer the player only.
#include "game/kit/levelgen/LevelGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/BoxCollider.h>

#include "game/GameSetup.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/levelgen/LevelGenerationTrigger.h"
#include "game/kit/levelgen/LevelGeneratorData.h"
#include "game/kit/levelgen/Portal.h"
#include "game/kit/levelgen/Tile.h"
#include "support/ExpectVec.h"

namespace {

using engine::Json;
using engine::Object;
using engine::Vec3;
using namespace Tillwork::LevelGeneration;

constexpr float kHeight = 0.5f;  // the tiles' group height
const Vec3 kStart{40.f, 0.f, 0.f};

// Tiles 8 long along +z with their centre half way; groups named by their level ("G0" … "G3").
class LevelGeneratorTest : public ::testing::Test {
 protected:
  explicit LevelGeneratorTest(int levels = 4) {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    engine::AssetDatabase& db = world.Assets();
    const Json tile = Json::parse(R"({"name": "Tile",
      "components": [{"type": "Tile", "_spawnRange": [2, 1], "_centerPoint": "Tile/Centre",
                      "_endPoint": "Tile/End", "_heightOffsetForGroup": 0.5}],
      "children": [{"name": "Centre", "position": [0, 0, 4]}, {"name": "End", "position": [0, 0, 8]}]})");
    data = &db.Add<LevelGeneratorData>("Corridor");
    data->_tile = engine::TemplateRef(&db.AddTemplate("Tile", tile));
    for (int level = 0; level < levels; ++level) {
      const std::string name = "G" + std::to_string(level);
      const Json group = {{"name", name}, {"components", Json::array({{{"type", "Group"}}})}};
      data->_spawnableGroups.push_back({{engine::TemplateRef(&db.AddTemplate(name, group))}});
    }
    generator = &db.Add<LevelGenerator>("Generator");
    generator->_datas = {data};
    const Json portal = Json::parse(R"({"name": "Portal", "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 1]}, {"type": "Portal"}]})");
    generator->_townPortal = engine::TemplateRef(&db.AddTemplate("Portal", portal));
    entrance = world.CreateObject("Entrance");
    entrance->AddComponent<engine::BoxCollider>()->SetTrigger(true);
  }

  void Build(int difficulty, int tileLength) {
    generator->Generate(0, difficulty, tileLength, kStart, Vec3(0.f, 0.f, -1.f), entrance);
  }

  [[nodiscard]] std::vector<Tile*> Tiles() const {
    std::vector<Tile*> tiles;
    world.FindObjectsOfType(tiles);
    return tiles;
  }
  // The level of each tile's group, -1 for none, in the order of the tiles.
  [[nodiscard]] std::vector<int> GroupLevels() const {
    std::vector<int> levels;
    for (Tile* t : Tiles()) {
      int level = -1;
      for (const auto& child : t->GetObject().Children())
        if (child->Name().size() == 2 && child->Name()[0] == 'G') level = child->Name()[1] - '0';
      levels.push_back(level);
    }
    return levels;
  }
  [[nodiscard]] std::vector<Portal*> Portals() const {
    std::vector<Portal*> portals;
    world.FindObjectsOfType(portals);
    return portals;
  }
  engine::Collider& Body(const std::string& name, const char* mover) {
    Object* o = world.CreateObject(name);
    o->GetTransform().SetPosition({40.f, 0.f, 4.f});
    if (mover) {
      auto* m = o->AddComponent<Tillwork::ArcadeIdleMover>();
      m->moverType = std::string(mover) == "PLAYER" ? Tillwork::ArcadeIdleMoverType::PLAYER
                                                    : Tillwork::ArcadeIdleMoverType::EMPLOYEE;
    }
    return *o->AddComponent<engine::BoxCollider>();
  }

  engine::World world;
  LevelGeneratorData* data = nullptr;
  LevelGenerator* generator = nullptr;
  Object* entrance = nullptr;
};

TEST_F(LevelGeneratorTest, NoTilesToFillBuildsTwoBareTilesWithTheEndPortalOnTheSecond) {
  Build(5, 0);
  const std::vector<Tile*> tiles = Tiles();
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(GroupLevels(), (std::vector<int>{-1, -1}));
  ExpectVec(tiles[0]->GetTransform().Position(), kStart, 1e-5f, "first tile at the start");
  ExpectVec(tiles[1]->GetTransform().Position(), kStart + Vec3(0, 0, 8), 1e-5f,
            "second at the first's end");
  const std::vector<Portal*> portals = Portals();
  ASSERT_EQ(portals.size(), 2u);
  EXPECT_FALSE(portals[0]->_shouldTeleport);
  ExpectVec(portals[0]->GetTransform().Position(), kStart + Vec3(0, 0, -1), 1e-5f, "start portal");
  EXPECT_TRUE(portals[1]->_shouldTeleport);
  EXPECT_EQ(portals[1]->_levelGenerator, generator);
  ExpectVec(portals[1]->GetTransform().Position(), kStart + Vec3(0, kHeight, 12), 1e-5f,
            "over the last centre");
  EXPECT_FALSE(entrance->ActiveSelf()) << "hidden while the level stands";
}

// MaxLevel 3, four tiles to fill: with 20 the budget before each tile (20, 17, 14, 11) never falls
// below what the remaining tiles cost at the top (12, 9, 6, 3); with 11 the first is drawn from
// 0 to 2; with 0 every one is. The top level is never drawn. Over seeds, each draw shows up.
TEST_F(LevelGeneratorTest, TheBudgetChoosesBetweenTopLevelGroupsAndRandomLowerOnes) {
  const struct {
    int budget;
    bool firstRandom, allRandom;
  } cases[] = {{20, false, false}, {11, true, false}, {0, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("budget " + std::to_string(c.budget));
    std::vector<bool> drawn(4, false);
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      world.GetRandom().Seed(seed);
      Build(c.budget, 4);
      const std::vector<int> levels = GroupLevels();
      ASSERT_EQ(levels.size(), 6u);
      EXPECT_EQ(levels.front(), -1);
      EXPECT_EQ(levels.back(), -1);
      for (size_t i = 1; i <= 4; ++i) {
        const bool random = c.allRandom || (c.firstRandom && i == 1);
        if (random) {
          EXPECT_GE(levels[i], 0);
          EXPECT_LE(levels[i], 2) << "tile " << i;
        } else if (!c.firstRandom) {
          EXPECT_EQ(levels[i], 3) << "tile " << i;
        }
        if (i == 1 && levels[i] >= 0) drawn[static_cast<size_t>(levels[i])] = true;
      }
      generator->DestroyLevel();
      world.Step(0.02f);
    }
    if (c.firstRandom) {
      EXPECT_TRUE(drawn[0] && drawn[1] && drawn[2]);
    }
  }
}

// Groups stand inside the tile's range around its centre, at the group height, turned half
// round, as children of their tile; one seed lays out the same level.
TEST_F(LevelGeneratorTest, OneSeedLaysOutTheSameLevelWithGroupsInsideTheRange) {
  auto layout = [this](uint32_t seed) {
    world.GetRandom().Seed(seed);
    Build(0, 5);
    std::vector<Vec3> out;
    for (Tile* t : Tiles()) {
      for (const auto& child : t->GetObject().Children()) {
        if (child->Name()[0] != 'G') {
          continue;
        }
        const Vec3 p = child->GetTransform().Position();
        const Vec3 centre = t->GetTransform().Position() + Vec3(0, 0, 4);
        EXPECT_LE(std::abs(p.x - centre.x), 2.f);
        EXPECT_LE(std::abs(p.z - centre.z), 1.f);
        EXPECT_NEAR(p.y, kHeight, 1e-5f);
        ExpectVec(child->GetTransform().Forward(), Vec3(0, 0, -1), 1e-5f, "turned half round");
        out.push_back(p);
        out.push_back(Vec3(float(child->Name()[1] - '0')));
      }
    }
    generator->DestroyLevel();
    world.Step(0.02f);
    return out;
  };
  const std::vector<Vec3> first = layout(7);
  ASSERT_EQ(first.size(), 10u);
  const std::vector<Vec3> again = layout(7);
  ASSERT_EQ(again.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) ExpectVec(again[i], first[i], 0.f);
  const std::vector<Vec3> other = layout(8);
  bool differs = false;
  for (size_t i = 0; i < first.size() && i < other.size(); ++i) differs |= other[i] != first[i];
  EXPECT_TRUE(differs);
}

// The start portal only tears the level down; the end portal first puts the player at the
// origin. Both take the whole level with them, end portal included, and show the entrance.
// Anyone but the player walking in changes nothing.
TEST_F(LevelGeneratorTest, ThePortalsAnswerThePlayerAndTearTheWholeLevelDown) {
  const struct {
    const char* what;
    size_t portal;  // 0 start, 1 end
    const char* mover;
    bool torn;
    Vec3 after;
  } cases[] = {
      {"player at the start portal", 0, "PLAYER", true, {40, 0, 4}},
      {"player at the end portal", 1, "PLAYER", true, {0, 0, 0}},
      {"employee at the end portal", 1, "EMPLOYEE", false, {40, 0, 4}},
      {"customer at the end portal", 1, nullptr, false, {40, 0, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Build(0, 2);
    engine::Collider& body = Body(c.what, c.mover);
    Portals()[c.portal]->OnTriggerEnter(body);
    world.Step(0.02f);
    ExpectVec(body.GetObject().GetTransform().Position(), c.after, 1e-4f);
    EXPECT_EQ(Tiles().empty(), c.torn);
    EXPECT_EQ(Portals().empty(), c.torn);
    EXPECT_EQ(entrance->ActiveSelf(), c.torn);
    EXPECT_EQ(generator->HasLevel(), !c.torn);
    generator->DestroyLevel();
    world.Destroy(&body.GetObject());
    world.Step(0.02f);
  }
}

// The entrance builds the level for the player only: a body without a mover, or with an
// employee's, does nothing.
TEST_F(LevelGeneratorTest, TheEntranceBuildsTheLevelForThePlayerOnly) {
  Object* start = world.CreateObject("Start");
  start->GetTransform().SetPosition(kStart);
  auto* trigger = entrance->AddComponent<LevelGenerationTrigger>();
  trigger->_levelGenerator = generator;
  trigger->_levelStartingPoint = start;
  trigger->_tileLength = 3;
  const struct {
    const char* what;
    const char* mover;
    size_t tiles;
  } cases[] = {{"no mover", nullptr, 0}, {"employee", "EMPLOYEE", 0}, {"player", "PLAYER", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    trigger->OnTriggerEnter(Body(c.what, c.mover));
    EXPECT_EQ(Tiles().size(), c.tiles);
    EXPECT_EQ(entrance->ActiveSelf(), c.tiles == 0);
  }
  ExpectVec(Tiles()[0]->GetTransform().Position(), kStart, 1e-5f);
}

// A level number without data builds nothing and leaves the entrance shown.
TEST_F(LevelGeneratorTest, AnUnknownLevelBuildsNothing) {
  generator->Generate(1, 0, 3, kStart, Vec3(0.f), entrance);
  EXPECT_TRUE(Tiles().empty());
  EXPECT_TRUE(entrance->ActiveSelf());
}

}  // namespace
