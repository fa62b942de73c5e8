#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/FileIO.h"
#include "engine/Object.h"
#include "engine/Project.h"
#include "engine/SceneBuilder.h"
#include "engine/SceneManager.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace {

struct Shape : engine::Component {
  int sides = 0;
  int turns = 0;
  void Turn() { ++turns; }
};
struct Square : Shape {
  float side = 1.f;
};
struct Lonely : engine::Component {};
struct Stray : Lonely {};

// A subtype declared before its base still reads and calls what the base declares.
TEST(TypeRegistryTest, ASubtypeDeclaredBeforeItsBaseGetsTheBasesFieldsAndOperations) {
  engine::World world;
  engine::TypeRegistry& r = world.Registry();
  r.Component<Square>("Square").Base<Shape>().Field("side", &Square::side);
  r.Component<Shape>("Shape").Field("sides", &Shape::sides).Operation("Turn", &Shape::Turn);
  EXPECT_TRUE(r.MissingBases().empty());
  ASSERT_EQ(r.Find("Square")->base, r.Find("Shape"));

  engine::Scene& scene = world.Scenes().CreateScene("S");
  engine::SceneBuilder builder(world);
  const auto roots = builder.Build(
      engine::Json::parse(R"([{"name": "Tile", "components": [{"type": "Square", "sides": 4, "side": 2}]}])"),
      "shapes.json", "objects", scene, nullptr);
  ASSERT_EQ(roots.size(), 1u);
  auto* square = roots[0]->GetComponent<Square>();
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square->sides, 4);
  EXPECT_FLOAT_EQ(square->side, 2.f);
  const engine::TypeInfo* owner = nullptr;
  const engine::OperationInfo* turn = r.Find("Square")->FindOperation("Turn", &owner);
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(owner, r.Find("Shape"));
}

// A base that is never declared is named before any data is read.
TEST(TypeRegistryTest, ABaseNeverDeclaredIsNamedAtStart) {
  engine::World world;
  world.Registry().Component<Stray>("Stray").Base<Lonely>();
  const std::vector<std::string> missing = world.Registry().MissingBases();
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0].find("Stray (base "), std::string::npos) << missing[0];
  EXPECT_NE(missing[0].find("Lonely"), std::string::npos) << missing[0];
  std::string error;
  EXPECT_FALSE(engine::LoadProject(world, std::filesystem::temp_directory_path() / "cs-no-such-assets", &error));
  EXPECT_NE(error.find("Stray"), std::string::npos) << error;
}

}  // namespace
