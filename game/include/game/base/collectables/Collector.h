#pragma once
#include <engine/Component.h>

namespace engine {
class Collider;
class Object;
struct Collision;
}  // namespace engine

// Sits on a collecting character: every collectable on a body it starts touching (its trigger
// volume or its collision shape) is collected, again on every new contact.
class Collector : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void CollectFrom(engine::Object& body);
};
