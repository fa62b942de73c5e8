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
  r.Enum<MeshShape>("MeshShape", {{"Box", MeshShape::Box},
                                  {"Cylinder", MeshShape::Cylinder},
                                  {"Sphere", MeshShape::Sphere},
                                  {"Capsule", MeshShape::Capsule},
                                  {"Cone", MeshShape::Cone},
                                  {"Plane", MeshShape::Plane}});
  r.Asset<Material>("Material")
      .Field("color", &Material::color)
      .Field("specular", &Material::specular)
      .Field("shininess", &Material::shininess)
      .Field("emission", &Material::emission);
  r.Component<MeshRenderer>("MeshRenderer")
      .Field("shape", &MeshRenderer::shape)
      .Field("size", &MeshRenderer::size)      // world units
      .Field("center", &MeshRenderer::center)  // world units, local
      .Field("color", &MeshRenderer::color)
      .Field("material", &MeshRenderer::material)
      .Field("castShadows", &MeshRenderer::castShadows);
  r.Enum<SpriteShape>("SpriteShape", {{"Rect", SpriteShape::Rect},
                                      {"Rounded", SpriteShape::Rounded},
                                      {"Disc", SpriteShape::Disc},
                                      {"Ring", SpriteShape::Ring}});
  r.Asset<Sprite>("Sprite").Field("shape", &Sprite::shape).Field("color", &Sprite::color);
  r.Component<DirectionalLight>("DirectionalLight")
      .Field("color", &DirectionalLight::color)
      .Field("intensity", &DirectionalLight::intensity)
      .Field("skyAmbient", &DirectionalLight::skyAmbient)
      .Field("groundAmbient", &DirectionalLight::groundAmbient)
      .Field("shadows", &DirectionalLight::shadows)
      .Field("shadowStrength", &DirectionalLight::shadowStrength)
      .Field("shadowDistance", &DirectionalLight::shadowDistance);  // world units
  r.Component<CharacterRig>("CharacterRig")
      .Field("animator", &CharacterRig::animator)
      .Field("body", &CharacterRig::body)
      .Field("leftArm", &CharacterRig::leftArm)
      .Field("rightArm", &CharacterRig::rightArm)
      .Field("leftLeg", &CharacterRig::leftLeg)
      .Field("rightLeg", &CharacterRig::rightLeg);
}

}  // namespace engine
