#include "game/base/utilities/LookAt.h"

#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/World.h>

void LookAt::Start() { orthoCamera = engine::Camera::Main(GetWorld()); }

void LookAt::LateUpdate() {
  const engine::Camera* camera = orthoCamera.Get();
  if (!camera) return;  // the level's camera is not there (yet): the object keeps its turn
  const engine::Transform& view = camera->GetTransform();
  GetTransform().SetRotation(engine::LookRotation(view.Forward(), view.Up()));
}
