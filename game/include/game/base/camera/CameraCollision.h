#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <engine/Component.h>
#include <engine/Ref.h>

namespace engine {
class Material;
class MeshRenderer;
class Object;
}  // namespace engine

// Keeps the followed object in sight: after every frame's updates a line runs from 15 units
// behind the camera to a unit above the target, and the first object on it among the
// occluding layers shows `TransparentMaterial` in place of its own until the line no longer
// meets it. One object is see-through at a time; moving from one onto the next swaps them in
// the same frame.
//
// Every mesh renderer on the hit object turns (a canopy of two spheres turns whole); the
// renderers and their own materials are remembered side by side. The lists keep their room,
// so a warm camera allocates nothing.
class CameraCollision : public engine::Component {
 public:
  std::vector<std::string> CamOcclusion;  // names of the layers whose objects can hide the target
  engine::Material* TransparentMaterial = nullptr;  // shown on the hiding object; shared, not owned
  std::vector<engine::Material*>
      StandartMaterial;  // each renderer's own material while it is replaced
  std::vector<engine::Ref<engine::MeshRenderer>> WallHitRenderer;  // the renderers now see-through
  bool isRaycastHit = false;                    // whether an object is see-through now
  engine::Ref<engine::Object> targetTransform;  // the followed object (the player)
  engine::Ref<engine::Object> lastHit;          // the object now see-through
  // Tuning kept with the camera; the see-through logic reads none of them.
  float minDistance = 1.f;
  float maxDistance = 2.f;
  float DistanceUp = -2.f;
  float rotateAround = 70.f;
  float smooth = 15.f;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

  // Gives the see-through renderers back their own materials.
  void ChangeMaterial();

 private:
  uint32_t mask_ = 0;
  std::vector<engine::MeshRenderer*> found_;  // scratch for the hit object's renderers
};
