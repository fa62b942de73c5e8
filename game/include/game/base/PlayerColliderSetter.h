#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>

namespace engine {
class CapsuleCollider;
}

// Gives the character's capsule its size at the first frame.
class PlayerColliderSetter : public engine::Component {
 public:
  engine::Ref<engine::CapsuleCollider> _capsuleCollider;
  float radiusCollider = 0.35f;  // world units
  float radiusHeight = 1.6f;     // world units

  void Start() override;

 private:
  void SetCollider();
};
