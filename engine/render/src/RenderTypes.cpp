/*
 * Describes the render module's enums, assets and components to the type registry, so that their
 * fields can be reached by text name. Each chain names a type, then pairs a string with a member
 * pointer for each field. Doc and Unit calls follow the type or field they describe, so a field
 * inserted between a field and its Doc would take over that text. The strings stand apart from the
 * C++ identifiers: renaming a member leaves its registered name unchanged.
 */
#include "engine/render/RenderTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/animation/Animator.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& r) {
  // The renderer casts these values to int to index its per-shape meshes, and builds them by
  // counting from 0 to kMeshShapeCount, so the values must stay contiguous within that count.
  r.Enum<MeshShape>("MeshShape",
                    {{"Box", MeshShape::Box},
                     {"Cylinder", MeshShape::Cylinder},
                     {"Sphere", MeshShape::Sphere},
                     {"Capsule", MeshShape::Capsule},
                     {"Cone", MeshShape::Cone},
                     {"Plane", MeshShape::Plane}},
                    "The simple shapes a renderer draws.");
  // Renderers hold a pointer and read the material each frame, so one edit shows on all that share
  // it. Without a material, specular is 0.12, shininess 20 and emission 0.
  r.Asset<Material>("Material")
      .Doc(
          "The look of a surface: colour, highlight and glow, shared by the renderers that name "
          "it.")
      .Field("color", &Material::color)
      .Doc(
          "Surface colour, [r, g, b, a] from 0 to 1, times the renderer's; an alpha below 1 makes "
          "the shape see-through.")
      .Field("specular", &Material::specular)
      .Doc("Strength of the highlight, 0 to 1.")
      .Field("shininess", &Material::shininess)
      .Doc("Highlight exponent: higher is tighter.")
      .Field("emission", &Material::emission)
      .Doc("Share of the colour shown unlit, 0 to 1.");
  // The centre offset is applied outside the size scaling, so changing size does not move the
  // shape's centre. Alphas multiply: 0.5 here and 0.5 in the material give 0.25, which is blended
  // because it is below 0.999. Such a shape still casts a full shadow.
  r.Component<MeshRenderer>("MeshRenderer")
      .Doc("Draws a simple shape on this object.")
      .Field("shape", &MeshRenderer::shape)
      .Doc("The shape drawn.")
      .Field("size", &MeshRenderer::size)
      .Unit("units")
      .Doc("Size of the shape before the object's scale.")
      .Field("center", &MeshRenderer::center)
      .Unit("units")
      .Doc("Offset of the shape from the object, before its scale.")
      .Field("color", &MeshRenderer::color)
      .Doc(
          "Colour, [r, g, b, a] from 0 to 1, times the material's; an alpha below 1 makes the "
          "shape see-through.")
      .Field("material", &MeshRenderer::material)
      .Doc(
          "A shared material: its colour multiplies the renderer's, its highlight and glow replace "
          "the defaults.")
      .Field("castShadows", &MeshRenderer::castShadows)
      .Doc("Whether the shape casts a shadow.");
  r.Enum<SpriteShape>("SpriteShape",
                      {{"Rect", SpriteShape::Rect},
                       {"Rounded", SpriteShape::Rounded},
                       {"Disc", SpriteShape::Disc},
                       {"Ring", SpriteShape::Ring}},
                      "The shapes a sprite can be.");
  r.Asset<Sprite>("Sprite")
      .Doc("The look of an image's sprite name: a shape and a tint.")
      .Field("shape", &Sprite::shape)
      .Doc("The shape drawn for the sprite.")
      .Field("color", &Sprite::color)
      .Doc("Tint, [r, g, b, a] from 0 to 1.");
  // The first enabled light found is used; with none, a default-constructed one supplies the
  // values. Half of shadowDistance, at least 1, becomes the shadow radius: 40 gives 20, while 1
  // gives 1.
  r.Component<DirectionalLight>("DirectionalLight")
      .Doc("The sun of the scene: its colour, strength, the ambient light and the shadows.")
      .Field("color", &DirectionalLight::color)
      .Doc("Colour of the direct light.")
      .Field("intensity", &DirectionalLight::intensity)
      .Doc("Strength of the direct light.")
      .Field("skyAmbient", &DirectionalLight::skyAmbient)
      .Doc("Ambient light on faces turned up.")
      .Field("groundAmbient", &DirectionalLight::groundAmbient)
      .Doc("Ambient light on faces turned down.")
      .Field("shadows", &DirectionalLight::shadows)
      .Doc("Whether shapes cast shadows.")
      .Field("shadowStrength", &DirectionalLight::shadowStrength)
      .Doc("How much of the direct light a shadow takes, 0 to 1.")
      .Field("shadowDistance", &DirectionalLight::shadowDistance)
      .Unit("units")
      .Doc("Side of the shadowed square around what the camera looks at.");
  // Enabled rigs are animated before mesh transforms are read, so a pose shows in the same frame.
  r.Component<CharacterRig>("CharacterRig")
      .Doc("Poses a blocky character's limbs from its animator (walking, carrying, falling down).")
      .Field("animator", &CharacterRig::animator)
      .Doc("The animator whose parameters pose the limbs.")
      .Field("body", &CharacterRig::body)
      .Doc("The body object.")
      .Field("leftArm", &CharacterRig::leftArm)
      .Doc("The left arm object.")
      .Field("rightArm", &CharacterRig::rightArm)
      .Doc("The right arm object.")
      .Field("leftLeg", &CharacterRig::leftLeg)
      .Doc("The left leg object.")
      .Field("rightLeg", &CharacterRig::rightLeg)
      .Doc("The right leg object.");
}

}  // namespace engine
