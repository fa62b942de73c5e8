#pragma once
#include <engine/Component.h>

namespace engine {
class Collider;
}

// An obstacle in the side corridor: the player walking into its trigger volume fails the
// stage. Other bodies are ignored.
class CorridorHazard : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};
