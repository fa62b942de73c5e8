/*
 * Checks that what is declared about a component type in a world's registry (its base, fields,
 * properties and operations) decides how JSON data is read into it and written back. Each test
 * makes its own World and declares types there before anything reads data, because the data names
 * its types by the strings given in those declarations. Reading then goes through SceneBuilder,
 * LoadProject or ReadFields, and the result is checked on the component itself or in the error
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DataError.h"
#include "engine/FileIO.h"
#include "engine/Object.h"
#include "engine/Project.h"
#include "engine/SceneBuilder.h"
#include "engine/SceneManager.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace {

// sides and Turn are declared for Shape alone, so a Square that has them in the registry can only
// have got them through its base.
struct Shape : engine::Component {
  int sides = 0;
  int turns = 0;
  void Turn() { ++turns; }
};
struct Square : Shape {
  float side = 1.f;
};
struct Lonely : engine::Component {};
// A lamp that must hear of each change of brightness.
class Lamp : public engine::Component {
 public:
  [[nodiscard]] float Brightness() const { return brightness_; }
  // Counts calls, not differences: setting the same value twice adds two. That is what lets a
  // count of 1 after a read prove a single call.
  void SetBrightness(float b) {
    brightness_ = b;
    ++changes;
  }
  int changes = 0;

 private:
  float brightness_ = 0.5f;
};
struct Stray : Lonely {};

// A subtype declared before its base still reads and calls what the base declares.
TEST(TypeRegistryTest, ASubtypeDeclaredBeforeItsBaseGetsTheBasesFieldsAndOperations) {
  engine::World world;
  engine::TypeRegistry& r = world.Registry();
  // Shape has no entry yet when Square names it as base; the link must be in place by the time
  // MissingBases and Find are asked.
  r.Component<Square>("Square").Base<Shape>().Field("side", &Square::side);
  r.Component<Shape>("Shape").Field("sides", &Shape::sides).Operation("Turn", &Shape::Turn);
  EXPECT_TRUE(r.MissingBases().empty());
  ASSERT_EQ(r.Find("Square")->base, r.Find("Shape"));

  engine::Scene& scene = world.Scenes().CreateScene("S");
  engine::SceneBuilder builder(world);
  const auto roots = builder.Build(
      engine::Json::parse(
          R"([{"name": "Tile", "components": [{"type": "Square", "sides": 4, "side": 2}]}])"),
      "shapes.json", "objects", scene, nullptr);
  ASSERT_EQ(roots.size(), 1u);
  auto* square = roots[0]->GetComponent<Square>();
  ASSERT_NE(square, nullptr);
  // Both numbers differ from the member defaults, 0 and 1, so neither check can pass on an
  // untouched component.
  EXPECT_EQ(square->sides, 4);
  EXPECT_FLOAT_EQ(square->side, 2.f);
  const engine::TypeInfo* owner = nullptr;
  // The search starts at Square, and owner receives the type that declares the operation, which is
  // Shape.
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
  // Matched in two pieces, which leaves open how the type's name is spelled between "base " and
  // "Lonely".
  EXPECT_NE(missing[0].find("Stray (base "), std::string::npos) << missing[0];
  EXPECT_NE(missing[0].find("Lonely"), std::string::npos) << missing[0];
  // The error has to name Stray, so a complaint about the folder alone would not pass.
  const auto result =
      engine::LoadProject(world, std::filesystem::temp_directory_path() / "cs-no-such-assets");
  EXPECT_FALSE(result);
  const std::string error = result.error_or("");
  EXPECT_NE(error.find("Stray"), std::string::npos) << error;
}

// A field bound through a getter and a setter: data reads call the setter once with the whole
// value, writes and limits see what the getter says.
TEST(TypeRegistryTest, APropertyReadsThroughItsSetterAndWritesThroughItsGetter) {
  engine::World world;
  engine::TypeRegistry& r = world.Registry();
  r.Component<Lamp>("Lamp")
      .Property("brightness", &Lamp::Brightness, &Lamp::SetBrightness)
      .Range(0, 1);
  const engine::TypeInfo& type = *r.Find("Lamp");
  engine::Object* o = world.CreateObject("Lamp");
  auto* lamp = o->AddComponent<Lamp>();
  engine::ReadContext ctx{r, nullptr, "lamps.json", {"Lamp"}, {}};
  r.ReadFields(type, lamp, engine::Json{{"brightness", 0.25}}, ctx);
  EXPECT_FLOAT_EQ(lamp->Brightness(), 0.25f);
  EXPECT_EQ(lamp->changes, 1);

  engine::WriteContext out{r};
  engine::Json written = engine::Json::object();
  r.WriteFields(type, lamp, written, out);
  // 0.25 is exact in binary, so the float from the getter equals the parsed number without a
  // tolerance.
  EXPECT_EQ(written, engine::Json::parse(R"({"brightness": 0.25})"));

  try {
    r.ReadFields(type, lamp, engine::Json{{"brightness", 2}}, ctx);
    // Reached only if ReadFields accepts the 2. The catch then asks for both the field's name and
    // its limits in the message.
    ADD_FAILURE() << "a brightness above 1 is refused";
  } catch (const engine::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("brightness"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("must be between 0 and 1"), std::string::npos) << e.what();
  }
}

}  // namespace
