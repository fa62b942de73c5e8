// The drawing types as the data files declare them, loaded without GL.
#include <gtest/gtest.h>

#include "engine/AssetDatabase.h"
#include "engine/Project.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/animation/Animator.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"

namespace {

// Both registrations come before the template is instantiated, because the "type" strings in the
// data name components from those registries. The checks follow each kind of value from JSON to
// field: enum names, number lists, a material found by its asset name, and an object path. "body":
// null is valid data for a reference that is left unset.
TEST(RenderTypesTest, AFigureWithShapesARigAndALightLoadsFromData) {
  engine::World world;
  engine::RegisterEngineTypes(world.Registry());
  engine::RegisterRenderTypes(world.Registry());
  auto& gold = world.Assets().Add<engine::Material>("Gold");
  const engine::Template& t = world.Assets().AddTemplate("Figure", engine::Json::parse(R"({
    "name": "Figure",
    "components": [
      {"type": "MeshRenderer", "shape": "Capsule", "size": [0.7, 1.6, 0.7], "center": [0, 0.8, 0],
       "color": [0.9, 0.4, 0.3, 1], "material": "Gold", "castShadows": false},
      {"type": "CharacterRig", "leftLeg": "Figure/Leg", "body": null},
      {"type": "DirectionalLight", "intensity": 0.7, "shadowDistance": 30}
    ],
    "children": [{"name": "Leg", "components": [{"type": "MeshRenderer", "shape": "Cone"}]}]
  })"));
  // A failed instantiation gives a null object, so the ASSERT stops the test before the pointer is
  // used.
  engine::Object* o = world.Instantiate(engine::TemplateRef(&t));
  ASSERT_NE(o, nullptr);
  const auto* m = o->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shape, engine::MeshShape::Capsule);
  EXPECT_FLOAT_EQ(m->size.y, 1.6f);
  EXPECT_FLOAT_EQ(m->center.y, 0.8f);
  EXPECT_FLOAT_EQ(m->color.x, 0.9f);
  EXPECT_EQ(m->material, &gold);
  EXPECT_FALSE(m->castShadows);
  const auto* rig = o->GetComponent<engine::CharacterRig>();
  ASSERT_NE(rig, nullptr);
  // The path starts with the template's own name, "Figure", and goes down to "Leg". It has to
  // resolve to the child of this very instance, although the children are listed after the
  // component that refers to them.
  EXPECT_EQ(rig->leftLeg.Get(), o->FindChild("Leg"));
  EXPECT_FLOAT_EQ(o->GetComponent<engine::DirectionalLight>()->shadowDistance, 30.f);
  EXPECT_EQ(o->FindChild("Leg")->GetComponent<engine::MeshRenderer>()->shape,
            engine::MeshShape::Cone);
}

// The JSON is well formed and the template is added without complaint; the unknown shape name only
// shows when the template is instantiated. One bad field makes the whole object null rather than
// falling back to a default shape.
TEST(RenderTypesTest, AnUnknownShapeIsADataError) {
  engine::World world;
  engine::RegisterEngineTypes(world.Registry());
  engine::RegisterRenderTypes(world.Registry());
  const engine::Template& t = world.Assets().AddTemplate("Bad", engine::Json::parse(R"({
    "name": "Bad", "components": [{"type": "MeshRenderer", "shape": "Torus"}]})"));
  EXPECT_EQ(world.Instantiate(engine::TemplateRef(&t)), nullptr);
}

}  // namespace
