// The small props: the candy's colour from its list through the seeded random generator, the
// candy machine's marker, the step pad that swells under the player only, and the values of the
// cookie machine, the cookie and the trash bin that a load refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/DataError.h>
#include <engine/SceneBuilder.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/render/MeshRenderer.h>

#include "game/GameSetup.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/props/MMColorChanger.h"
#include "game/store/props/MMMachine.h"
#include "game/store/props/StepOver.h"
#include "support/ExpectVec.h"

namespace {

using engine::Object;
using engine::Vec3;
using engine::Vec4;

const Vec4 kTemplateColour{0.1f, 0.2f, 0.3f, 1.f};

// Colours of `count` candies made from a template with `colours`, in a world seeded with `seed`.
std::vector<Vec4> CandyColours(uint32_t seed, const std::vector<Vec4>& colours, int count) {
  engine::World world;
  SetUpGameWorld(world);
  world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
  engine::Json list = engine::Json::array();
  for (const Vec4& c : colours) list.push_back({c.x, c.y, c.z, c.w});
  engine::Json candy = {
      {"name", "Candy"},
      {"components",
       engine::Json::array(
           {{{"type", "MeshRenderer"},
             {"color",
              {kTemplateColour.x, kTemplateColour.y, kTemplateColour.z, kTemplateColour.w}}},
            {{"type", "MMColorChanger"}, {"_renderer", "Candy"}, {"MMChocolateColors", list}}})}};
  const engine::TemplateRef t(&world.Assets().AddTemplate("Candy", candy));
  world.GetRandom().Seed(seed);
  std::vector<Vec4> out;
  for (int i = 0; i < count; ++i)
    out.push_back(world.Instantiate(t)->GetComponent<engine::MeshRenderer>()->color);
  return out;
}

// Each candy takes the entry of an index drawn from [0, size) by the world's generator: the same
// seed gives the same colours, one entry always that one, an empty list the template's colour.
TEST(PropsTest, EachCandyTakesAColourFromItsListDrawnByTheSeededGenerator) {
  const std::vector<Vec4> six = {{1, 0, 0, 1}, {1, 1, 0, 1},    {0, 1, 0, 1},
                                 {0, 0, 1, 1}, {1, 0.5f, 0, 1}, {0.4f, 0.2f, 0, 1}};
  const struct {
    const char* what;
    uint32_t seed;
    std::vector<Vec4> colours;
  } cases[] = {
      {"six colours, seed 7", 7, six},
      {"six colours, seed 8", 8, six},
      {"one colour", 3, {{0.9f, 0.1f, 0.5f, 1}}},
      {"no colour", 3, {}},
  };
  constexpr int kCandies = 24;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Vec4> got = CandyColours(c.seed, c.colours, kCandies);
    EXPECT_EQ(got, CandyColours(c.seed, c.colours, kCandies)) << "one seed, one run";
    engine::Random draws(c.seed);
    for (int i = 0; i < kCandies; ++i) {
      const Vec4 expected =
          c.colours.empty()
              ? kTemplateColour
              : c.colours[static_cast<size_t>(draws.Range(0, static_cast<int>(c.colours.size())))];
      EXPECT_EQ(got[static_cast<size_t>(i)], expected) << i;
    }
  }
  EXPECT_NE(CandyColours(7, six, kCandies), CandyColours(8, six, kCandies));
}

// The shipped candy and candy machine: the candy paints its lentil from its own list, and the
// machine's marker names the candy.
TEST(PropsTest, TheShippedCandyAndItsMachine) {
  engine::World world;
  SetUpGameWorld(world);
  world.Assets().LoadFolder(std::filesystem::path(CS_SOURCE_DIR) / "assets", world);
  world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
  auto* pool = world.Assets().Find<Tillwork::Pools::PickablePoolerSO>("CandyPool");
  ASSERT_NE(pool, nullptr);
  for (int i = 0; i < 12; ++i) {
    auto* candy = pool->TakeFromPool();
    const auto* changer = candy->GetObject().GetComponent<MMColorChanger>();
    ASSERT_NE(changer, nullptr);
    const Vec4 colour = changer->_renderer->color;
    EXPECT_NE(
        std::find(changer->MMChocolateColors.begin(), changer->MMChocolateColors.end(), colour),
        changer->MMChocolateColors.end());
  }
  const engine::Template* machine = world.Assets().FindTemplate("CandyMachine");
  ASSERT_NE(machine, nullptr);
  Object* o = world.Instantiate(engine::TemplateRef(machine));
  EXPECT_EQ(o->GetComponent<MMMachine>()->MMChocalate.Get(), world.Assets().FindTemplate("Candy"));
}

// A pad whose box, made a trigger on creation, is told of the bodies that step on it.
class StepOverTest : public ::testing::Test {
 protected:
  StepOverTest() {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    Object* o = world.CreateObject("Pad");
    o->SetActive(false);
    o->GetTransform().SetLocalScale(kRest);
    o->AddComponent<engine::BoxCollider>();  // solid in data; the pad makes it a trigger
    pad = o->AddComponent<StepOver>();
    o->SetActive(true);
  }
  engine::Collider& Body(const std::string& tag) {
    Object* o = world.CreateObject(tag + " body");
    o->SetTag(tag);
    o->GetTransform().SetPosition({20, 0, 20});
    return *o->AddComponent<engine::BoxCollider>();
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / 0.05f)); i < n; ++i) world.Step(0.05f);
  }
  [[nodiscard]] Vec3 Scale() const { return pad->GetTransform().LocalScale(); }

  static constexpr Vec3 kRest{2.f, 1.f, 1.5f};
  engine::World world;
  StepOver* pad = nullptr;
};

TEST_F(StepOverTest, ItsBoxBecomesATriggerAndItRemembersItsScale) {
  EXPECT_TRUE(pad->GetObject().GetComponent<engine::BoxCollider>()->IsTrigger());
  ExpectVec(pad->localScale, kRest, 0.f);
}

// Only the player swells it: by a fifth in x and z over 0.5 s, y unchanged; leaving shrinks it
// back over 0.5 s.
TEST_F(StepOverTest, OnlyThePlayerSwellsItAndLeavingShrinksItBack) {
  const struct {
    const char* tag;
    Vec3 swollen;
  } cases[] = {
      {"Player", {2.4f, 1.f, 1.8f}},
      {"Customer", kRest},
      {"CashierAI", kRest},
      {"Untagged", kRest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    engine::Collider& body = Body(c.tag);
    pad->OnTriggerEnter(body);
    Seconds(0.25f);
    if (c.swollen != kRest) {
      EXPECT_GT(Scale().x, kRest.x);
      EXPECT_LT(Scale().x, c.swollen.x);
    }
    Seconds(0.3f);
    ExpectVec(Scale(), c.swollen, 1e-5f, "swollen");
    pad->OnTriggerExit(body);
    Seconds(0.55f);
    ExpectVec(Scale(), kRest, 1e-5f, "back");
  }
}

// Entering again midway through a swell starts from the larger scale and adds a fifth of that;
// leaving, whenever, returns the pad to the scale it was made with.
TEST_F(StepOverTest, EnteringAgainSwellsFromTheCurrentScaleAndLeavingAlwaysRestoresTheFirst) {
  engine::Collider& player = Body("Player");
  pad->OnTriggerEnter(player);
  Seconds(0.25f);
  const Vec3 midway = Scale();
  ASSERT_GT(midway.x, kRest.x);
  pad->OnTriggerEnter(player);
  Seconds(0.55f);
  ExpectVec(Scale(), {midway.x * 1.2f, kRest.y, midway.z * 1.2f}, 1e-5f,
            "a fifth more than midway");
  pad->OnTriggerExit(player);
  Seconds(0.25f);
  pad->OnTriggerEnter(player);  // midway through the shrink
  Seconds(0.1f);
  pad->OnTriggerExit(player);
  Seconds(0.55f);
  ExpectVec(Scale(), kRest, 1e-5f);
}

// Through the physics: the shipped pad swells while a player body stands on it.
TEST(PropsTest, TheShippedPadSwellsUnderAPlayerBody) {
  engine::World world;
  SetUpGameWorld(world);
  const std::filesystem::path assets = std::filesystem::path(CS_SOURCE_DIR) / "assets";
  EXPECT_TRUE(engine::PhysicsWorld::Of(world).LoadSettings(assets / "physics.json"));
  world.Assets().LoadFolder(assets, world);
  world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
  Object* pad = world.Instantiate(engine::TemplateRef(world.Assets().FindTemplate("StepOver")));
  const Vec3 rest = pad->GetTransform().LocalScale();
  Object* player = world.Instantiate(
      engine::TemplateRef(&world.Assets().AddTemplate("Player", engine::Json::parse(R"(
    {"name": "Player", "tag": "Player", "layer": 1, "position": [5, 0, 5],
     "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                    {"type": "CapsuleCollider", "center": [0, 0.8, 0], "radius": 0.35, "height": 1.6}]})"))));
  world.Step(0.05f);
  player->GetTransform().SetPosition({0.2f, 0, 0});
  for (int i = 0; i < 12; ++i) world.Step(0.05f);
  EXPECT_NEAR(pad->GetTransform().LocalScale().x, rest.x * 1.2f, 1e-4f);
  player->GetTransform().SetPosition({5, 0, 5});
  for (int i = 0; i < 12; ++i) world.Step(0.05f);
  ExpectVec(pad->GetTransform().LocalScale(), rest, 1e-5f);
}

// Values a designer may get wrong, refused at load with the file, the object and the field.
TEST(PropsTest, BadValuesOfTheMachinesAndTheBinAreRefusedAtLoad) {
  const struct {
    const char* what;
    const char* object;  // built under "Store" in level.json
    const char* message;
  } cases[] = {
      {"a cookie machine without its pool",
       R"({"name": "Machine", "children": [{"name": "Out"}], "components": [{"type": "CookieMachine",
           "cookieSpawnTransform": "Store/Machine/Out", "RowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 1}}]})",
       "level.json: Store/Machine: CookieMachine._poolerSO: must be set"},
      {"a cookie machine without its spawn point",
       R"({"name": "Machine", "components": [{"type": "CookieMachine", "_poolerSO": "Cookies",
           "RowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 1}}]})",
       "level.json: Store/Machine: CookieMachine.cookieSpawnTransform: must be set"},
      {"a cookie machine's jump out of range",
       R"({"name": "Machine", "children": [{"name": "Out"}], "components": [{"type": "CookieMachine",
           "_poolerSO": "Cookies", "cookieSpawnTransform": "Store/Machine/Out", "JumpDuration": 3,
           "RowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 1}}]})",
       "level.json: Store/Machine: CookieMachine.JumpDuration: must be between 0.01 and 2, got 3"},
      {"a cookie pushed before it exists",
       R"({"name": "Cookie", "components": [{"type": "Cookie", "delay": -0.5}]})",
       "level.json: Store/Cookie: Cookie.delay: must be at least 0, got -0.5"},
      {"a bin that takes nothing",
       R"({"name": "Bin", "components": [{"type": "TrashCollector", "allPickablesInTheScene": [],
           "_unmodifiedStockpilePoint": "Store/Bin", "RowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 1}}]})",
       "level.json: Store/Bin: TrashCollector.allPickablesInTheScene: must list at least one "
       "entry"},
      {"a bin naming a pool that does not exist",
       R"({"name": "Bin", "components": [{"type": "TrashCollector", "allPickablesInTheScene": ["Cookies", "Nougats"],
           "_unmodifiedStockpilePoint": "Store/Bin", "RowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 1}}]})",
       "level.json: Store/Bin: TrashCollector.allPickablesInTheScene[1]: no asset named "
       "\"Nougats\""},
      {"a bin with an empty entry",
       R"({"name": "Bin", "components": [{"type": "TrashCollector", "allPickablesInTheScene": ["Cookies", null],
           "_unmodifiedStockpilePoint": "Store/Bin", "RowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 1}}]})",
       "level.json: Store/Bin: TrashCollector.allPickablesInTheScene: entry 1 names no pool"},
      {"a bin without its pivot",
       R"({"name": "Bin", "components": [{"type": "TrashCollector", "allPickablesInTheScene": ["Cookies"],
           "RowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 1}}]})",
       "level.json: Store/Bin: TrashCollector._unmodifiedStockpilePoint: must be set"},
      {"a bin's grid of no columns",
       R"({"name": "Bin", "components": [{"type": "TrashCollector", "allPickablesInTheScene": ["Cookies"],
           "_unmodifiedStockpilePoint": "Store/Bin", "RowColumnHeight": {"RowCount": 1, "ColumnCount": 0, "HeightCount": 1}}]})",
       "level.json: Store/Bin: TrashCollector.RowColumnHeight.ColumnCount: must be between 1 and "
       "30, got 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::World world;
    SetUpGameWorld(world);
    world.Assets().Add<Tillwork::Pools::PickablePoolerSO>("Cookies");
    engine::Scene& scene = world.Scenes().CreateScene("Level");
    engine::SceneBuilder builder(world);
    const engine::Json objects = engine::Json::array(
        {{{"name", "Store"}, {"children", engine::Json::array({engine::Json::parse(c.object)})}}});
    try {
      (void)builder.Build(objects, "level.json", "objects", scene, nullptr);
      ADD_FAILURE() << "loaded";
    } catch (const engine::DataError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_TRUE(scene.Roots().empty());
  }
}

}  // namespace
