#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>

// The guide arrow: turns, every frame, toward a point 2 units above its target. Its position
// is the scene's business (a child of the player, for instance).
class Arrow : public engine::Component {
 public:
  engine::Ref<engine::Object> target;  // what it points at; none: it keeps its rotation
  float rotationSpeed = 0.f;           // share of the turn per second (× frame time, at most 1)

  void Update() override;
};
