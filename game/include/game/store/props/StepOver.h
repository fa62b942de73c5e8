#pragma once
#include <engine/Component.h>
#include <engine/Math.h>
#include <engine/Ref.h>

namespace engine {
class BoxCollider;
}

// A pad that swells by a fifth in x and z (over kSeconds) when the player steps on it, starting
// from whatever scale it has then, and shrinks back to the scale it was made with when the player
// leaves. Other bodies change nothing. A new tween replaces the one still running.
class StepOver : public engine::Component {
 public:
  static constexpr float kSeconds = 0.5f;  // of a swell or a shrink
  static constexpr float kSwell = 0.2f;    // share of x and z added by a swell

  engine::Vec3 localScale{1.f};                   // the local scale on creation
  engine::Ref<engine::BoxCollider> _boxCollider;  // the pad's own box, made a trigger on creation

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
