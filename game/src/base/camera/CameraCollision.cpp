/*
 * Shows an object that stands between the camera and its target in a transparent material. Each
 * LateUpdate casts one line to the target, swaps the materials of the object it meets, and puts
 * them back once the line is clear or meets another object. WallHitRenderer and StandartMaterial
 * run in parallel, a renderer and its own material at the same index, and isRaycastHit tells that
 * they are filled.
 */
#include "game/base/camera/CameraCollision.h"

#include <engine/Log.h>
#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/Collider.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/render/MeshRenderer.h>

namespace {
constexpr float kBehindCamera = 15.f;            // the line starts this far behind the camera
const engine::Vec3 kAboveTarget{0.f, 1.f, 0.f};  // and ends this far above the target's feet
constexpr size_t kRoom = 16;                     // renderers on one object before the lists grow
}  // namespace

void CameraCollision::Awake() {
  StandartMaterial.reserve(kRoom);
  WallHitRenderer.reserve(kRoom);
  found_.reserve(kRoom);
}

void CameraCollision::Start() {
  const engine::PhysicsWorld* physics = GetWorld().GetSystem<engine::PhysicsWorld>();
  if (!physics) return;
  // The names become a mask once, so a change to CamOcclusion after Start has no effect here.
  mask_ = physics->LayerMask(CamOcclusion);
  for (const std::string& name : CamOcclusion)
    if (physics->LayerIndex(name) < 0)
      engine::Log::Warning("CameraCollision on \"" + GetObject().Path() +
                           "\": no layer is named \"" + name + "\" (CamOcclusion)");
}

void CameraCollision::LateUpdate() {
  engine::PhysicsWorld* physics = GetWorld().GetSystem<engine::PhysicsWorld>();
  const engine::Object* target = targetTransform.Get();
  if (!physics || !target || mask_ == 0) {
    // With no line to cast, this is the place where an object still see-through gets its materials
    // back.
    if (isRaycastHit) ChangeMaterial();
    return;
  }
  const engine::Transform& view = GetTransform();
  // Starting behind the camera lets the line meet an object the camera is close to or inside. With
  // the camera at z = 0 looking along +z, it starts at z = -15.
  const engine::Vec3 start = view.Position() - kBehindCamera * view.Forward();
  const engine::Vec3 end = target->GetTransform().Position() + kAboveTarget;
  engine::RaycastHit hit;
  if (!physics->Linecast(start, end, mask_, &hit) || !hit.collider) {
    if (isRaycastHit) ChangeMaterial();
    return;
  }
  engine::Object& hitObject = hit.collider->GetObject();
  // Something else is in the way now, so the earlier object is restored before the lists are
  // filled anew.
  if (isRaycastHit && &hitObject != lastHit.Get()) ChangeMaterial();
  // It is still the same object. Swapping again would store the transparent material as its own,
  // and the real one would be lost.
  if (isRaycastHit) return;
  found_.clear();
  hitObject.GetComponents(found_);
  if (found_.empty()) return;  // nothing there to show through
  for (engine::MeshRenderer* r : found_) {
    WallHitRenderer.emplace_back(r);
    // Saved before the next line overwrites it.
    StandartMaterial.push_back(r->material);
    r->material = TransparentMaterial;
  }
  isRaycastHit = true;
  lastHit = &hitObject;
}

void CameraCollision::OnDisable() {
  // A camera switched off leaves nothing see-through behind it.
  if (isRaycastHit) ChangeMaterial();
}

void CameraCollision::ChangeMaterial() {
  // A renderer destroyed meanwhile is passed over, and the shared index keeps the others with
  // their own materials.
  for (size_t i = 0; i < WallHitRenderer.size(); ++i)
    if (engine::MeshRenderer* r = WallHitRenderer[i].Get()) r->material = StandartMaterial[i];
  WallHitRenderer.clear();
  StandartMaterial.clear();
  // lastHit keeps its old value; this flag says whether it still counts.
  isRaycastHit = false;
}
