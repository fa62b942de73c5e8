#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>
#include <engine/ui/Camera.h>

// A billboard: after every frame's updates its object takes the camera's orientation (it faces
// the way the camera faces, rather than towards the camera), so labels read square on.
class LookAt : public engine::Component {
 public:
  engine::Ref<engine::Camera> orthoCamera;  // the main camera, found at the first frame

  void Start() override;
  void LateUpdate() override;
};
